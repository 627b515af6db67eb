@echo off
rem Starts tickgfx with its port 1 on COM5, for this one start: the port that
rem Windows gave a USB serial adapter, say. Change COM5 to your adapter's port
rem (Device Manager, or "tickgfx --ports"). Double-click this file, or type its
rem name in a Command Prompt; the program runs in this file's folder, where its
rem settings file TICKGFX.INI is, and the Command Prompt keeps its own folder and
rem variables. pushd reaches the folder on a network share too, where cd cannot.
setlocal
set TICK_COM1=COM5
pushd "%~dp0"
tickgfx.exe %*
set status=%ERRORLEVEL%
popd
exit /b %status%
