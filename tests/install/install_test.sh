#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR under /usr, as the Debian package
# lays it out, checks the layout and the man pages, and runs the installed
# programs from a folder that holds nothing but the input, with a PATH that
# holds no molworld.
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR VERSION [--surface-beside]
# --surface-beside: SURFACE from a folder without ./surf must find the
# installed surf beside molworld.
set -u
cmake=$1 build=$2 source=$3 version=$4 beside=${5:-}
root=$(mktemp -d "${TMPDIR:-/tmp}/molworld-install.XXXXXX") || exit 1
server=
cleanup() {
  [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$root"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
node=$(command -v node)
export PATH=/usr/bin:/bin
unset MOLWORLD SURF MOLWORLD_BATCH MOLWORLD_BATCH_RUNNER

DESTDIR=$root/dest "$cmake" --install "$build" --prefix /usr >"$root/install.log" 2>&1 || {
  cat "$root/install.log"
  exit 1
}
usr=$root/dest/usr
bin=$usr/bin
work=$root/work
mkdir "$work" && cp "$source/examples/1ubq.pdb" "$work/" || exit 1

# Converts 1ubq.pdb in the work folder; fails unless the conversion succeeded.
convert() {
  local mode=$1 world=$2
  (cd "$work" && "$bin/molworld" 1ubq.pdb "$world" "$mode") >"$root/console" 2>&1
  local rc=$?
  if [[ $rc != 0 ]] || ! grep -qx "Successful conversion." "$root/console" || [[ ! -s $work/$world ]]; then
    fail "mode $mode from $work: exit $rc"
    cat "$root/console"
  fi
}

if [[ $beside == --surface-beside ]]; then
  convert 4 surface.wrl.gz
  echo "$failures failures"
  [[ $failures == 0 ]]
  exit
fi

# The layout.
for f in bin/molworld bin/surf bin/molworld-batch bin/molworld-view share/molworld/molworld-slurm.sbatch; do
  [[ -f $usr/$f && -x $usr/$f ]] || fail "$f is not installed as a program"
done
pages=(molworld surf molworld-batch molworld-view)
for f in share/molworld/viewer/{index.html,view.js,view.css,server.mjs} share/doc/molworld/{LICENSE,copyright,changelog.gz} \
  "${pages[@]/#/share/man/man1/}"; do
  [[ $f == share/man/* ]] && f=$f.1.gz
  [[ -f $usr/$f ]] || fail "$f is not installed"
done
find "$root/dest" -path '*/usr' -prune -o -mindepth 1 -print | grep . && fail "files installed outside /usr"

# Man pages: no groff warnings, and every option of a program's help text in its page.
page_text() { zcat "$usr/share/man/man1/$1.1.gz" | groff -man -ww -Tascii -P-cbou 2>&1; }
# The options a help text lists: the words that start its indented lines, "-j, --jobs N" giving two.
options_of() { grep -oE '^ +-[-A-Za-z0-9]+(, --[a-z-]+)?( |$)' | tr ',' '\n' | tr -d ' ' | sort -u; }
for page in "${pages[@]}"; do
  page_text "$page" | grep -q "^warning\|: warning" && fail "groff warns about $page(1)"
done
check_options() {
  local page=$1 text
  text=$(page_text "$page")
  while read -r option; do
    grep -qF -- "$option" <<<"$text" || fail "$page(1) does not document $option"
  done
}
check_options surf < <("$bin/surf" -h 2>&1 | options_of)
check_options molworld-batch < <("$bin/molworld-batch" --help | options_of)
check_options molworld-view < <("$bin/molworld-view" --help | options_of)
for option in --help -h --version; do page_text molworld | grep -qF -- "$option" || fail "molworld(1) lacks $option"; done

# Both input formats are named where users look, and molworld(1) states the element
# rule in the README's words (its "- The element:" item, without the backticks).
"$bin/molworld" --help | grep -q "PDB or mmCIF" || fail "molworld --help does not name mmCIF"
for page in molworld molworld-batch; do page_text "$page" | grep -q mmCIF || fail "$page(1) does not name mmCIF"; done
one_line() { tr -d '`' | tr -s ' \n' '  '; }
rule=$(awk '/^- The element:/ { found = 1 } found && /^(- |$)/ && !/^- The element:/ { exit } found' "$source/README.md" |
  sed 's/^- //' | one_line)
manual=$(zcat "$usr/share/man/man1/molworld.1.gz" | groff -man -Tascii -P-cbou -rLL=4000n -rHY=0 2>/dev/null | one_line)
[[ -n $rule && $manual == *"$rule"* ]] || fail "molworld(1) does not state the README's element rule: ${rule:-none found}"

# The version, as project() sets it.
[[ $("$bin/molworld" --version) == "molworld $version" ]] || fail "molworld --version: $("$bin/molworld" --version)"
[[ $("$bin/surf" --version) == "surf $version" ]] || fail "surf --version: $("$bin/surf" --version)"
for tool in molworld-batch molworld-view; do
  [[ $("$bin/$tool" --version) == "$tool $version" ]] || fail "$tool --version: $("$bin/$tool" --version)"
  "$bin/$tool" --help | grep -q "^usage: $tool " || fail "$tool --help"
done
"$bin/molworld" --help | grep -q "^ \* molworld $version$" || fail "the banner lacks the version"
zcat "$usr/share/doc/molworld/changelog.gz" | head -n 1 | grep -qF "molworld ($version)" ||
  fail "docs/changelog has no entry for $version on top"

# Every display mode from a folder without ./surf; SURFACE as documented, through ./surf.
for mode in 1 2 3; do convert "$mode" "mode$mode.wrl.gz"; done
ln -s "$bin/surf" "$work/surf" && convert 4 surface.wrl.gz && rm "$work/surf"

# molworld-batch finds the molworld installed beside it, and surf beside that.
mkdir "$root/in" && cp "$source/examples/1ubq.pdb" "$root/in/"
(cd "$work" && "$bin/molworld-batch" --xargs -j 2 "$root/in" "$root/out" SURFACE) >"$root/batch.log" 2>&1 ||
  { fail "molworld-batch"; cat "$root/batch.log"; }
[[ -s $root/out/1ubq.wrl.gz ]] || fail "molworld-batch wrote no world"

# The Slurm job script finds molworld-batch on PATH when submitted outside a checkout.
slurm=$usr/share/molworld/molworld-slurm.sbatch
[[ $(PATH=$bin:$PATH "$slurm" --count "$root/in" "$root/slurm.list") == 0-0 ]] || fail "molworld-slurm.sbatch --count"
(cd "$work" && PATH=$bin:$PATH SLURM_ARRAY_TASK_ID=0 SLURM_SUBMIT_DIR=$work "$slurm" "$root/slurm.list" "$root/slurm" 1) \
  >"$root/slurm.log" 2>&1 || { fail "molworld-slurm.sbatch"; cat "$root/slurm.log"; }
[[ -s $root/slurm/1ubq.wrl.gz ]] || fail "molworld-slurm.sbatch wrote no world"

# X_ITE and three.js are looked for when installing, not when configuring: the
# install above carries each exactly when viewer/node_modules has it now, and two
# installs from this one configured build, from a node_modules folder with both
# and from none, differ in them.
viewer_of() { printf '%s' "$root/$1/usr/share/molworld/viewer"; }
carries() { [[ -f $(viewer_of "$1")/node_modules/$2 ]]; }
names() { grep -q "^Files: viewer/node_modules/${2%%/*}/" "$root/$1/usr/share/doc/molworld/copyright"; }
for engine in x_ite/dist/x_ite.min.js three/build/three.module.js; do
  if [[ -f $source/viewer/node_modules/$engine ]]; then
    carries dest "$engine" && names dest "$engine" || fail "the install lacks the ${engine%%/*} of viewer/node_modules"
  else
    carries dest "$engine" || names dest "$engine" && fail "the install names a ${engine%%/*} that viewer/node_modules lacks"
  fi
done
modules=$root/node_modules
for f in x_ite/{package.json,LICENSE.md,LICENSES/MIT.txt,dist/x_ite.min.js,dist/x_ite.css,dist/assets/fonts/a.woff2} \
  three/{package.json,LICENSE,build/three.module.js,build/three.core.js,examples/jsm/loaders/GLTFLoader.js} \
  three/examples/jsm/{utils/BufferGeometryUtils.js,utils/SkeletonUtils.js,controls/OrbitControls.js}; do
  mkdir -p "$(dirname "$modules/$f")" && echo "/* stand-in for $f */" >"$modules/$f"
done
install_from() {
  DESTDIR=$root/$1 "$cmake" -DNPM_SOURCE="$2" -DCMAKE_INSTALL_PREFIX=/usr -P "$build/cmake_install.cmake" \
    >"$root/$1.log" 2>&1 || { fail "install with NPM_SOURCE=$2"; cat "$root/$1.log"; }
}
install_from with "$modules"
install_from without "$root/no-node_modules"
for engine in x_ite/dist/x_ite.min.js x_ite/dist/assets/fonts/a.woff2 three/examples/jsm/controls/OrbitControls.js; do
  carries with "$engine" && names with "$engine" || fail "an install from a node_modules folder lacks $engine"
done
[[ -e $(viewer_of without)/node_modules ]] && fail "an install without X_ITE and three.js has node_modules"
names without x_ite || names without three && fail "an install without X_ITE and three.js names them"

# Starts molworld-view installed in DESTDIR $1 on world $2 and fetches each path from it;
# fails for any that is not served.
serves() {
  local view=$root/$1/usr/bin/molworld-view world=$2 address= path
  shift 2
  PATH=${node%/*}:$PATH "$view" "$world" 0 >"$root/view.log" 2>&1 &
  server=$!
  for _ in $(seq 100); do
    address=$(grep -o 'http://127.0.0.1:[0-9]*/' "$root/view.log") && break
    sleep 0.1
  done
  for path in "$@"; do
    "$node" -e 'fetch(process.argv[1]).then((r) => process.exit(r.status === 200 ? 0 : 1), () => process.exit(1))' \
      "$address$path" || fail "molworld-view does not serve /$path for ${world##*/} (${address:-no address})"
  done
  [[ -z $address ]] && cat "$root/view.log"
  kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  server=
}

# The installed molworld-view serves the page and X_ITE for a VRML world, three.js for a
# glTF one (the server does not look into a glTF world: any file of that name will do);
# without them it names the absolute command that adds them to the installed viewer.
printf 'glTF' >"$work/stand-in.glb"
if [[ -z $node ]]; then
  echo "SKIP: molworld-view (node is not installed)"
else
  serves with "$work/mode1.wrl.gz" "" view.js x_ite/x_ite.min.js mode1.wrl.gz
  serves with "$work/stand-in.glb" "" glb-view.js three/build/three.module.js three/examples/jsm/loaders/GLTFLoader.js stand-in.glb
  for case in "mode1.wrl.gz X_ITE" "stand-in.glb three.js"; do
    PATH=${node%/*}:$PATH "$root/without/usr/bin/molworld-view" "$work/${case% *}" 0 >"$root/view.log" 2>&1
    rc=$?
    expected="${case#* } is not installed; add it with: npm ci --omit=dev --prefix $(viewer_of without)"
    [[ $rc == 2 ]] && grep -qF -- "$expected" "$root/view.log" || { fail "molworld-view without ${case#* } (exit $rc)"; cat "$root/view.log"; }
  done
fi

echo "$failures failures"
[[ $failures == 0 ]]
