# Each Windows program carries a version resource (the project's version, a description, the
# product name), which Explorer's Properties show, and an application manifest: Windows 10 and
# later, run as the user who starts it. Both come from templates in packaging/windows.
enable_language(RC)

# Who holds the copyright, as the Debian copyright file says it of tick's own files (the first
# Copyright: line, "2026 the authors of tick"): the company and the copyright of the resource.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/debian/copyright tick_copyright_line
     REGEX "^Copyright: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright: " "" tick_copyright "${tick_copyright_line}")
string(REGEX REPLACE "^[0-9, -]+ " "" tick_copyright_holder "${tick_copyright}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/packaging/debian/copyright)

# tick_windows_resources(<program target> <description>)
function(tick_windows_resources program description)
  set(tick_rc_program ${program})
  set(tick_rc_description "${description}")
  set(tick_rc_company "${tick_copyright_holder}")
  set(tick_rc_copyright "Copyright ${tick_copyright}")
  set(folder ${CMAKE_BINARY_DIR}/resources/${program})
  set(tick_rc_manifest ${folder}/${program}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.manifest.in ${tick_rc_manifest}
                 @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/program.rc.in ${folder}/${program}.rc
                 @ONLY)
  target_sources(${program} PRIVATE ${folder}/${program}.rc)
  # The resource compiler reads the manifest itself, so a change of it alone rebuilds the .rc.
  set_source_files_properties(${folder}/${program}.rc PROPERTIES OBJECT_DEPENDS ${tick_rc_manifest})
endfunction()
