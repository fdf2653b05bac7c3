# cpack -G DEB (from the build directory) makes build/molworld_VERSION_ARCH.deb of
# what cmake --install puts under /usr. The library dependencies are worked out
# by dpkg-shlibdeps (Debian's dpkg-dev) from the installed programs.
set(CPACK_PACKAGE_NAME molworld)
set(CPACK_PACKAGE_VENDOR "The molworld authors")
set(CPACK_PACKAGE_CONTACT "molworld-bugs@example.org")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PDB and mmCIF structures as VRML 2.0 worlds, with a molecular-surface program")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "molworld maintainers <molworld-bugs@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The scripts need bash, which every Debian system has. molworld-view runs its
# server on Node.js (closeAllConnections needs 18.2); molworld-batch prefers GNU
# parallel and falls back to xargs; the job script is for Slurm.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "nodejs (>= 18.2)")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "parallel, slurm-client")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"molworld turns a molecular structure in Protein Data Bank text form or mmCIF
(PDBx), plain or gzip, into a gzip VRML 2.0 world: SPACEFILL, BALLANDSTICK,
WIREFRAME, or a SURFACE computed by surf, the closed-mesh molecular-surface
program that ships with it. molworld-batch converts many files at once (GNU
parallel, xargs or a Slurm job array); molworld-view shows a world in any web
browser through X_ITE (VRML) or three.js (glTF).")
include(CPack)
