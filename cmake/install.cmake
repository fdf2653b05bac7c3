# cmake --install: molworld and surf side by side in bin/ (SURFACE mode runs the
# surf beside molworld when the working directory has none), the tools beside
# them, the viewer page in share/molworld/viewer (molworld-view looks for it
# there, from the bin/ it sits in), man pages, and the licence.
include(GNUInstallDirs)

install(TARGETS molworld RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET surf)
  install(TARGETS surf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The tools read their version from CMakeLists.txt in a checkout; the installed
# copies carry it in their "version=" line.
foreach(tool molworld-batch molworld-view)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS tools/${tool})
  file(READ tools/${tool} text)
  string(REPLACE "\nversion=\n" "\nversion=${PROJECT_VERSION}\n" text "${text}")
  file(WRITE ${CMAKE_BINARY_DIR}/tools/${tool} "${text}")
  install(PROGRAMS ${CMAKE_BINARY_DIR}/tools/${tool} DESTINATION ${CMAKE_INSTALL_BINDIR})
endforeach()
# A job script to copy and adjust (its #SBATCH header), not a command.
install(PROGRAMS tools/molworld-slurm.sbatch DESTINATION ${CMAKE_INSTALL_DATADIR}/molworld)

set(MOLWORLD_VIEWER_DIR ${CMAKE_INSTALL_DATADIR}/molworld/viewer)
# The page is every .html, .js, .css and .mjs file of viewer/ (the server lists
# the ones it serves); with the npm files, X_ITE and three.js can be added there
# later.
file(GLOB VIEWER_FILES CONFIGURE_DEPENDS viewer/*.html viewer/*.js viewer/*.css viewer/*.mjs)
install(FILES ${VIEWER_FILES} viewer/package.json viewer/package-lock.json DESTINATION ${MOLWORLD_VIEWER_DIR})
# X_ITE and three.js, and the copyright file that names them, are installed by
# a script of their own, which looks into viewer/node_modules when installing or
# packaging rather than now. Another node_modules folder can be given to the
# install script: cmake -DNPM_SOURCE=DIR -P build/cmake_install.cmake
install(CODE "
  if(NOT DEFINED NPM_SOURCE)
    set(NPM_SOURCE \"${CMAKE_SOURCE_DIR}/viewer/node_modules\")
  endif()
  set(NPM_DEST \"${MOLWORLD_VIEWER_DIR}/node_modules\")
  set(COPYRIGHT_IN \"${CMAKE_SOURCE_DIR}/cmake/copyright.in\")
  set(COPYRIGHT_WORK \"${CMAKE_BINARY_DIR}/copyright-by-destination\")
  set(COPYRIGHT_DEST \"${CMAKE_INSTALL_DOCDIR}\")")
install(SCRIPT cmake/install_npm.cmake)

# Man pages, with the version and the installed paths filled in, gzip'd.
set(MAN_PAGES molworld surf molworld-batch molworld-view)
set(MAN_GZ)
foreach(page ${MAN_PAGES})
  configure_file(docs/man/${page}.1.in ${CMAKE_BINARY_DIR}/man/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
    COMMAND gzip -9nf -k ${CMAKE_BINARY_DIR}/man/${page}.1
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}.1
    COMMENT "Compressing the man page ${page}(1)")
  list(APPEND MAN_GZ ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${MAN_GZ})
install(FILES ${MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The release notes, in Debian's changelog form: a new version needs an entry
# on top (the install test checks it).
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/docs/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/docs/changelog)
add_custom_target(changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)

install(FILES LICENSE README.md ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES surf/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.surf.md)
