# Each Windows program carries a version resource (the project's version, a description, the
# product name), which Explorer's Properties show, and an application manifest: Windows 10 and
# later, run as the user who starts it. Both come from templates in packaging/windows.
enable_language(RC)

# tick_windows_resources(<program target> <description>)
function(tick_windows_resources program description)
  set(tick_rc_program ${program})
  set(tick_rc_description "${description}")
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
