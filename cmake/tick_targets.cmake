# How the project's own targets are built: their warnings, the checks of the sanitize and fuzz
# builds, and the libraries of the subsystems. Every flag belongs to a target, so that code from
# elsewhere (GoogleTest built from its sources) keeps its own.

option(TICK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(TICK_FUZZ "Build the fuzz targets with libFuzzer (clang only)" OFF)

# The compiler's usual warnings. They are shown in every build but are errors only in the
# developers' presets (through CMAKE_COMPILE_WARNING_AS_ERROR), so that a packager's build with
# other flags still succeeds.
function(tick_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -Wall -Wextra)
  endif()
endfunction()

# The sanitize preset builds everything with AddressSanitizer and UndefinedBehaviorSanitizer, so
# that the whole suite runs against code that stops at the first memory fault, leak or undefined
# operation instead of carrying on. The preset builds with Clang: GCC's runtime writes the
# undefined-behaviour reports to standard error whatever log_path says, where a program in a
# terminal loses them. The fuzz targets (fuzz/) need clang's libFuzzer: every source is then
# built with the fuzzer's coverage and with the same checks.
function(tick_checks target)
  set(compile)
  set(link)
  if(TICK_SANITIZE)
    set(compile -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    set(link ${compile})
  elseif(TICK_FUZZ)
    set(compile -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                -fno-omit-frame-pointer)
    set(link -fsanitize=address,undefined)
  endif()
  if(compile)
    target_compile_options(${target} PRIVATE ${compile})
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "STATIC_LIBRARY")
      target_link_options(${target} PRIVATE ${link})
    endif()
  endif()
endfunction()

# A target of the project's own code: its warnings and the build's checks.
function(tick_target target)
  tick_warnings(${target})
  tick_checks(${target})
endfunction()

# One subsystem's library:
#   tick_library(<name> [SOURCES <sources>] [POSIX <sources>] [WINDOWS <sources>]
#                [LINKS <libraries below it>])
# Its sources are named, those of one system apart. Its include folder is its own folder and no
# other: a source sees the headers of its own library and of those it links, by their names, so
# an include that runs up to a higher layer fails to build. A library of headers alone is an
# interface library.
function(tick_library name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;POSIX;WINDOWS;LINKS")
  set(sources ${arg_SOURCES})
  if(WIN32)
    list(APPEND sources ${arg_WINDOWS})
  else()
    list(APPEND sources ${arg_POSIX})
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${arg_LINKS})
    tick_target(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${arg_LINKS})
  endif()
endfunction()
