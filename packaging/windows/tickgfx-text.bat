@echo off
rem Puts the text of TEXT.TXT on the running line without the menus: tickbmp
rem draws its one line into TEXT.BMP, and tickgfx loads that, then both end.
rem Edit TEXT.TXT in Notepad and save it as UTF-8, so that Russian letters
rem need no code page. Change COM5 to your adapter's port ("tickgfx --ports"),
rem and the offset and the pause to those of your board. A program that holds
rem the port (tickgfx's menu, an earlier load) is waited for up to 60 s.
rem It runs in this file's folder, from a Command Prompt, a double-click or a
rem scheduled task (see README.txt); it ends with tickgfx's exit status.
setlocal
pushd "%~dp0"
tickbmp.exe text --from TEXT.TXT TEXT.BMP
if errorlevel 1 goto failed
tickgfx.exe --load TEXT.BMP --port COM5 --offset 0 --pause 20 --wait 60
if errorlevel 1 goto failed
popd
exit /b 0
:failed
set status=%ERRORLEVEL%
popd
exit /b %status%
