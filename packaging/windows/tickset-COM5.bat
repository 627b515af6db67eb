@echo off
rem Starts tickset with its port 1 on COM5, for this one start: the port that
rem Windows gave a USB serial adapter, say. Change COM5 to your adapter's port
rem (Device Manager, or "tickset --ports"), and tickset to tickgfx to start the
rem graphics loader instead. Double-click this file, or type its name in a
rem Command Prompt; the program runs in this file's folder, where its settings
rem file is, and the Command Prompt keeps its own folder and variables.
setlocal
set TICK_COM1=COM5
cd /d "%~dp0"
tickset.exe %*
exit /b %ERRORLEVEL%
