# Cross-builds the programs for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(tick_mingw_target x86_64-w64-mingw32)

# The -posix compilers, since the default -win32 ones lack <thread> and <mutex>.
set(CMAKE_C_COMPILER ${tick_mingw_target}-gcc-posix)
set(CMAKE_CXX_COMPILER ${tick_mingw_target}-g++-posix)
set(CMAKE_RC_COMPILER ${tick_mingw_target}-windres)

# Libraries and headers come from the target's tree only; programs (Python, the shell tools)
# from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${tick_mingw_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every program is one .exe that needs no DLL beyond Windows' own: the C++ runtime, libgcc and
# the threads library are linked in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# zlib too: libz.a, never zlib1.dll, which Windows does not have.
set(ZLIB_USE_STATIC_LIBS ON)
