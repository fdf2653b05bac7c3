#!/usr/bin/env bash
# Makes the Debian package with cpack into a temporary folder and checks what
# users of the package see: the description names both input formats, and the
# package carries X_ITE and three.js (and their copyright stanzas) exactly when
# viewer/node_modules holds them now, whenever cmake was configured.
#   package_test.sh CPACK BUILD_DIR SOURCE_DIR
set -u
cpack=$1 build=$2 source=$3
for tool in dpkg-shlibdeps file; do
  command -v $tool >/dev/null || { echo "SKIP: cpack -G DEB needs $tool (apt-get install dpkg-dev file)"; exit 77; }
done
root=$(mktemp -d "${TMPDIR:-/tmp}/molworld-package.XXXXXX") || exit 1
trap 'rm -rf "$root"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

(cd "$build" && "$cpack" -G DEB -B "$root" --config "$build/CPackConfig.cmake") >"$root/cpack.log" 2>&1 || {
  cat "$root/cpack.log"
  exit 1
}
deb=$(ls "$root"/molworld_*.deb) || exit 1

description=$(dpkg-deb -f "$deb" Description)
for word in "Protein Data Bank" mmCIF; do
  grep -qF "$word" <<<"$description" || fail "the package description does not name $word: $description"
done

listing=$(dpkg-deb -c "$deb")
copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/molworld/copyright)
for engine in x_ite/dist/x_ite.min.js three/build/three.module.js; do
  carried=no named=no expected=no
  grep -q "/usr/share/molworld/viewer/node_modules/$engine$" <<<"$listing" && carried=yes
  grep -q "^Files: viewer/node_modules/${engine%%/*}/" <<<"$copyright" && named=yes
  [[ -f $source/viewer/node_modules/$engine ]] && expected=yes
  [[ $carried == "$expected" ]] || fail "${engine%%/*} in the package: $carried, in viewer/node_modules: $expected"
  [[ $named == "$expected" ]] || fail "${engine%%/*} in the package's copyright: $named, in viewer/node_modules: $expected"
done

echo "$failures failures"
[[ $failures == 0 ]]
