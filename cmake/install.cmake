# cmake --install: molworld and surf side by side in bin/ (SURFACE mode runs the
# surf beside molworld when the working directory has none), the tools beside
# them, the viewer page in share/molworld/viewer (molworld-view looks for it
# there, from the bin/ it sits in), man pages, and the licence.
include(GNUInstallDirs)

install(TARGETS molworld RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET surf)
  install(TARGETS surf RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(PROGRAMS tools/molworld-batch tools/molworld-view DESTINATION ${CMAKE_INSTALL_BINDIR})
# A job script to copy and adjust (its #SBATCH header), not a command.
install(PROGRAMS tools/molworld-slurm.sbatch DESTINATION ${CMAKE_INSTALL_DATADIR}/molworld)

set(MOLWORLD_VIEWER_DIR ${CMAKE_INSTALL_DATADIR}/molworld/viewer)
# The page is every .html, .js, .css and .mjs file of viewer/ (the server lists
# the ones it serves); with the npm files, X_ITE and three.js can be added there
# later.
file(GLOB VIEWER_FILES CONFIGURE_DEPENDS viewer/*.html viewer/*.js viewer/*.css viewer/*.mjs)
install(FILES ${VIEWER_FILES} viewer/package.json viewer/package-lock.json DESTINATION ${MOLWORLD_VIEWER_DIR})
# X_ITE, as `npm ci --prefix viewer` put it (checked against the hashes in
# package-lock.json): only the files the page loads, with its licences.
set(XITE_DIR ${CMAKE_SOURCE_DIR}/viewer/node_modules/x_ite)
if(EXISTS ${XITE_DIR}/dist/x_ite.min.js)
  set(XITE_DEST ${MOLWORLD_VIEWER_DIR}/node_modules/x_ite)
  install(FILES ${XITE_DIR}/package.json ${XITE_DIR}/LICENSE.md DESTINATION ${XITE_DEST})
  install(DIRECTORY ${XITE_DIR}/LICENSES DESTINATION ${XITE_DEST})
  install(FILES ${XITE_DIR}/dist/x_ite.min.js ${XITE_DIR}/dist/x_ite.css DESTINATION ${XITE_DEST}/dist)
  install(DIRECTORY ${XITE_DIR}/dist/assets DESTINATION ${XITE_DEST}/dist)
  set(XITE_COPYRIGHT "
Files: viewer/node_modules/x_ite/*
Copyright: 2009 Holger Seelig and other contributors
License: MIT
Comment: X_ITE, from the npm registry; some fonts and components carry the
 Apache 2.0 licence, as the files in LICENSES and beside them say.
")
else()
  message(STATUS "viewer/node_modules has no X_ITE (npm ci --prefix viewer): "
                 "the installed viewer page will need it installed beside it")
  set(XITE_COPYRIGHT "")
endif()

# three.js likewise: the modules the page's glTF view loads, as viewer/server.mjs
# lists them (kThreeFiles), in the package's own layout, with its licence.
set(THREE_DIR ${CMAKE_SOURCE_DIR}/viewer/node_modules/three)
if(EXISTS ${THREE_DIR}/build/three.module.js)
  set(THREE_FILES package.json LICENSE build/three.module.js build/three.core.js
      examples/jsm/loaders/GLTFLoader.js examples/jsm/utils/BufferGeometryUtils.js
      examples/jsm/utils/SkeletonUtils.js examples/jsm/controls/OrbitControls.js)
  foreach(file ${THREE_FILES})
    get_filename_component(folder ${file} DIRECTORY)
    install(FILES ${THREE_DIR}/${file} DESTINATION ${MOLWORLD_VIEWER_DIR}/node_modules/three/${folder})
  endforeach()
  set(THREE_COPYRIGHT "
Files: viewer/node_modules/three/*
Copyright: 2010-2026 three.js authors
License: MIT
Comment: three.js, from the npm registry.
")
else()
  message(STATUS "viewer/node_modules has no three.js (npm ci --prefix viewer): the "
                 "installed viewer page will need it installed beside it for glTF worlds")
  set(THREE_COPYRIGHT "")
endif()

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

configure_file(cmake/copyright.in ${CMAKE_BINARY_DIR}/copyright @ONLY)
install(FILES LICENSE README.md ${CMAKE_BINARY_DIR}/copyright ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES surf/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME README.surf.md)
