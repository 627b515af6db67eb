# Builds the Linux programs that the Windows tests compare with, in a folder of the Windows
# build's own:
#   cmake -DSOURCE=<the sources> -DBUILD=<the folder> -P linux_build.cmake
# A configure of its own, with the build machine's compilers: nothing of the cross build's
# toolchain reaches it. Only the programs are built, and again only what changed.
foreach(variable SOURCE BUILD)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "linux_build.cmake needs -D${variable}=...")
  endif()
endforeach()
# The compilers that a caller's environment names would be those of the cross build.
unset(ENV{CC})
unset(ENV{CXX})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -DCMAKE_BUILD_TYPE=RelWithDebInfo
          -DTICK_TESTS=OFF
  RESULT_VARIABLE configured)
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the Linux build did not configure")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target tickset tickgfx tickbmp ticksim -j 4
                RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the Linux build of the programs failed")
endif()
