# Runs inside cmake --install and cpack, not at configure time: X_ITE goes into
# the installed viewer whenever viewer/node_modules holds it at that moment, so
# an `npm ci --prefix viewer` run after cmake is not missed; the copyright file
# installed names X_ITE exactly when the install carries it.
#
# Set by install.cmake before this script runs:
#   XITE_SOURCE     viewer/node_modules/x_ite of the source tree
#   XITE_DEST       the installed viewer's node_modules/x_ite, below the prefix
#   COPYRIGHT_DIR   holds the copyright file in two forms, with-x_ite and without-x_ite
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

below_prefix(xite_dest "${XITE_DEST}")
below_prefix(copyright_dest "${COPYRIGHT_DEST}")

# Only the files the page loads, with X_ITE's licences, as `npm ci` checked them
# against the hashes of package-lock.json.
if(EXISTS "${XITE_SOURCE}/dist/x_ite.min.js")
  file(INSTALL "${XITE_SOURCE}/package.json" "${XITE_SOURCE}/LICENSE.md" DESTINATION "${xite_dest}")
  file(INSTALL "${XITE_SOURCE}/LICENSES" DESTINATION "${xite_dest}")
  file(INSTALL "${XITE_SOURCE}/dist/x_ite.min.js" "${XITE_SOURCE}/dist/x_ite.css" DESTINATION "${xite_dest}/dist")
  file(INSTALL "${XITE_SOURCE}/dist/assets" DESTINATION "${xite_dest}/dist")
  set(copyright with-x_ite)
else()
  get_filename_component(viewer "${xite_dest}/../.." ABSOLUTE)
  message(STATUS "X_ITE is not in ${XITE_SOURCE}: the installed viewer needs it added with "
                 "npm ci --omit=dev --prefix ${viewer}")
  set(copyright without-x_ite)
endif()
file(INSTALL "${COPYRIGHT_DIR}/${copyright}" DESTINATION "${copyright_dest}" RENAME copyright)
