# Installing and packaging: the two programs, their manual pages (made by
# help2man from the same --help and --version the user sees), the README with
# its pictures and the demo board; `cpack -G DEB` wraps the same tree into a
# Debian package whose dependencies dpkg-shlibdeps reads from the binaries.
include(GNUInstallDirs)

set(COPPERVENT_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/coppervent)
set(COPPERVENT_MAINTAINER "Coppervent developers <coppervent@example.org>")

set(COPPERVENT_PROGRAMS coppervent-cli)
if(TARGET coppervent)
  list(PREPEND COPPERVENT_PROGRAMS coppervent)
endif()
install(TARGETS ${COPPERVENT_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (the package's) also drops the compiler's notes, as
# Debian's own packages do: they only tell which compiler built the program.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program ${COPPERVENT_PROGRAMS})
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${program}\"
        COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()")

install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${COPPERVENT_DOC_DIR})
# The licence in Debian's machine-readable form, and the changelog gzipped
# without a time stamp so that a rebuild gives the same bytes.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${COPPERVENT_DOC_DIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
find_program(GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
  COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/debian/changelog
  DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
  COMMENT "Debian changelog"
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${COPPERVENT_DOC_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${COPPERVENT_DOC_DIR}/docs FILES_MATCHING PATTERN "*.png" PATTERN "*.md")
install(FILES ${CMAKE_SOURCE_DIR}/examples/demo-board.xml DESTINATION ${COPPERVENT_DOC_DIR}/examples)
# The JSON Schema of coppervent-cli's --report, for scripts that read it.
install(FILES ${CMAKE_SOURCE_DIR}/schema/report.schema.json DESTINATION ${CMAKE_INSTALL_DATADIR}/coppervent)

# The sanitizers' leak report at exit would make help2man refuse the output;
# the installed tree is checked in the plain build.
if(NOT COPPERVENT_SANITIZE AND NOT COPPERVENT_FUZZ)
  find_program(HELP2MAN help2man REQUIRED)
  set(COPPERVENT_MAN_coppervent-cli_NAME "open the solder mask over chosen copper of a Velmora board, for scripts")
  set(COPPERVENT_MAN_coppervent_NAME "open the solder mask over chosen copper of a Velmora board (plug-in window)")
  set(pages)
  foreach(program ${COPPERVENT_PROGRAMS})
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
    set(include ${CMAKE_SOURCE_DIR}/cmake/${program}.h2m)
    add_custom_command(
      OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${HELP2MAN} --no-info --section=1 --name=${COPPERVENT_MAN_${program}_NAME}
              --include=${include} --output=${CMAKE_BINARY_DIR}/man/${program}.1 $<TARGET_FILE:${program}>
      COMMAND ${GZIP} -9nf ${CMAKE_BINARY_DIR}/man/${program}.1
      DEPENDS ${program} ${include}
      COMMENT "Manual page of ${program}"
      VERBATIM)
    list(APPEND pages ${page})
  endforeach()
  add_custom_target(man_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  if(COPPERVENT_TESTS)
    add_test(NAME install_tree
             COMMAND ${CMAKE_SOURCE_DIR}/tests/install/check-install ${CMAKE_BINARY_DIR} ${COPPERVENT_PROGRAMS})
  endif()
endif()

set(CPACK_PACKAGE_NAME coppervent)
set(CPACK_PACKAGE_VENDOR "Coppervent")
set(CPACK_PACKAGE_CONTACT "${COPPERVENT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${COPPERVENT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Opens the solder mask over chosen copper of a Velmora PCB board")
# Lines of at most 80 characters, as Debian's control files want them.
set(CPACK_PACKAGE_DESCRIPTION
    "A plug-in of the Velmora PCB design application: it reads the board's XML\n\
exchange file, lets the user choose copper to open the solder mask for, appends\n\
the mask shapes and saves the file in place. coppervent is the window the host\n\
starts; coppervent-cli does the same job for scripts and batch use.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
