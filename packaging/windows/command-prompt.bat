@echo off
rem Opens a Command Prompt in this file's folder, for tickbmp and for the --ports
rem and --help of the programs: double-click it. Type the programs' names without
rem .\ here (PowerShell needs .\tickset). pushd reaches the folder on a network
rem share too, where cd cannot.
pushd "%~dp0"
cmd /k "echo Type tickset, tickgfx, or tickbmp --help. exit closes this window."
popd
