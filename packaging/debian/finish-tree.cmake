# Run by CPack on the tree that `cmake --install` left for the Debian package, just before it is
# packed. Debian keeps manual pages and long documents compressed with `gzip -9n` (no name or
# time in the header, so the same sources give the same package), and every package carries
# its copyright file and changelog in /usr/share/doc/<package>.
# Without dpkg-shlibdeps CPack would make a package that depends on nothing.
find_program(shlibdeps dpkg-shlibdeps)
if(NOT shlibdeps)
  message(FATAL_ERROR "The package's dependencies need dpkg-shlibdeps: "
                      "sudo apt-get install dpkg-dev")
endif()

set(usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
set(doc ${usr}/share/doc/${CPACK_PACKAGE_NAME})

# Stripped as Debian's own packaging tools strip programs: the symbols and debugging information
# go, and the compiler's notes (.comment, .note) too, which nothing at run time reads.
file(GLOB programs ${usr}/bin/*)
foreach(program ${programs})
  execute_process(COMMAND ${CPACK_TICK_STRIP} --remove-section=.comment --remove-section=.note
                          ${program} COMMAND_ERROR_IS_FATAL ANY)
endforeach()

function(compress file)
  execute_process(COMMAND ${CPACK_TICK_GZIP} -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

file(GLOB manual_pages ${usr}/share/man/man1/*.1)
foreach(page ${manual_pages})
  compress(${page})
endforeach()

# Plain copies: file(INSTALL) would put them below DESTDIR, which CPack has set to this tree.
set(readable OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(MAKE_DIRECTORY ${doc})
file(COPY ${CPACK_TICK_DEBIAN_DIR}/copyright ${CPACK_TICK_DEBIAN_DIR}/changelog
          ${CPACK_TICK_README}
     DESTINATION ${doc} FILE_PERMISSIONS ${readable})
# The example settings and bitmap, for a person to copy into the folder of a board: the programs
# read their settings from the folder they run in, and an installed package has none there.
file(MAKE_DIRECTORY ${doc}/examples)
file(COPY ${CPACK_TICK_EXAMPLES} DESTINATION ${doc}/examples FILE_PERMISSIONS ${readable})
# The copyright file stays plain, as Debian wants it.
compress(${doc}/changelog)
compress(${doc}/README.md)

# Every folder as Debian has it, whatever the umask of the one who packs.
file(GLOB_RECURSE folders LIST_DIRECTORIES true ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*)
foreach(folder ${CPACK_TEMPORARY_INSTALL_DIRECTORY} ${folders})
  if(IS_DIRECTORY ${folder})
    file(CHMOD ${folder} PERMISSIONS ${readable} OWNER_EXECUTE GROUP_EXECUTE WORLD_EXECUTE)
  endif()
endforeach()
