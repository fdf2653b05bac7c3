# Runs inside cmake --install and cpack, not at configure time: the npm packages
# that the viewer page loads, X_ITE (VRML worlds) and three.js (glTF ones), go
# into the installed viewer whenever viewer/node_modules holds them at that
# moment, so an `npm ci --prefix viewer` run after cmake is not missed; the
# copyright file installed names each one the install carries.
#
# Set by install.cmake before this script runs:
#   NPM_SOURCE      viewer/node_modules of the source tree (or another such folder)
#   NPM_DEST        the installed viewer's node_modules, below the prefix
#   COPYRIGHT_IN    cmake/copyright.in, whose @XITE_COPYRIGHT@ and @THREE_COPYRIGHT@ this fills
#   COPYRIGHT_WORK  a folder of the build where the filled-in copyright file is made
#   COPYRIGHT_DEST  the folder of the installed copyright file, below the prefix

# The absolute form of a destination below the install prefix; file(INSTALL)
# puts DESTDIR in front of it by itself.
function(below_prefix out path)
  if(IS_ABSOLUTE "${path}")
    set(${out} "${path}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${path}" PARENT_SCOPE)
  endif()
endfunction()

below_prefix(npm_dest "${NPM_DEST}")
below_prefix(copyright_dest "${COPYRIGHT_DEST}")
set(absent "")

# Installs the FILES and DIRECTORIES of one package (paths inside its folder, in
# its own layout; the first file tells whether it is there) and sets `stanza_var`
# to STANZA; where the package is absent, sets it to "" and notes the package.
function(install_package name folder stanza_var)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "STANZA" "FILES;DIRECTORIES")
  list(GET arg_FILES 0 first)
  if(NOT EXISTS "${NPM_SOURCE}/${folder}/${first}")
    set(${stanza_var} "" PARENT_SCOPE)
    set(absent ${absent} ${name} PARENT_SCOPE)
    return()
  endif()
  foreach(file ${arg_FILES})
    get_filename_component(sub "${file}" DIRECTORY)
    file(INSTALL "${NPM_SOURCE}/${folder}/${file}" DESTINATION "${npm_dest}/${folder}/${sub}")
  endforeach()
  foreach(dir ${arg_DIRECTORIES})
    get_filename_component(sub "${dir}" DIRECTORY)
    file(INSTALL "${NPM_SOURCE}/${folder}/${dir}" DESTINATION "${npm_dest}/${folder}/${sub}")
  endforeach()
  set(${stanza_var} "${arg_STANZA}" PARENT_SCOPE)
endfunction()

# X_ITE: only the files the page loads, with its licences.
install_package(X_ITE x_ite XITE_COPYRIGHT
  FILES dist/x_ite.min.js dist/x_ite.css package.json LICENSE.md
  DIRECTORIES LICENSES dist/assets
  STANZA "
Files: viewer/node_modules/x_ite/*
Copyright: 2009 Holger Seelig and other contributors
License: MIT
Comment: X_ITE, from the npm registry; some fonts and components carry the
 Apache 2.0 licence, as the files in LICENSES and beside them say.
")
# three.js: the modules the page's glTF view loads, as viewer/server.mjs lists
# them (kThreeFiles), with its licence.
install_package(three.js three THREE_COPYRIGHT
  FILES build/three.module.js build/three.core.js examples/jsm/loaders/GLTFLoader.js
        examples/jsm/utils/BufferGeometryUtils.js examples/jsm/utils/SkeletonUtils.js
        examples/jsm/controls/OrbitControls.js package.json LICENSE
  STANZA "
Files: viewer/node_modules/three/*
Copyright: 2010-2026 three.js authors
License: MIT
Comment: three.js, from the npm registry.
")
if(absent)
  get_filename_component(viewer "${npm_dest}/.." ABSOLUTE)
  string(REPLACE ";" " and " absent "${absent}")
  message(STATUS "${absent} not in ${NPM_SOURCE}: the installed viewer needs them added with "
                 "npm ci --omit=dev --prefix ${viewer}")
endif()

# A file of its own for each destination, so that installs side by side do
# not write one another's.
string(MD5 destination "$ENV{DESTDIR}|${copyright_dest}")
configure_file("${COPYRIGHT_IN}" "${COPYRIGHT_WORK}/${destination}/copyright" @ONLY)
file(INSTALL "${COPYRIGHT_WORK}/${destination}/copyright" DESTINATION "${copyright_dest}")
