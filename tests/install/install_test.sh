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

# X_ITE is looked for when installing, not when configuring: the install above
# carries it exactly when viewer/node_modules has it now, and two installs from
# this one configured build, with and without an X_ITE folder, differ in it.
has_xite() { [[ -f $1/usr/share/molworld/viewer/node_modules/x_ite/dist/x_ite.min.js ]]; }
names_xite() { grep -q "^Files: viewer/node_modules/x_ite/" "$1/usr/share/doc/molworld/copyright"; }
if [[ -f $source/viewer/node_modules/x_ite/dist/x_ite.min.js ]]; then
  has_xite "$root/dest" && names_xite "$root/dest" || fail "the install lacks the X_ITE of viewer/node_modules"
else
  has_xite "$root/dest" || names_xite "$root/dest" && fail "the install names an X_ITE that viewer/node_modules lacks"
fi
xite=$root/x_ite
mkdir -p "$xite/dist/assets/fonts" "$xite/LICENSES"
for f in package.json LICENSE.md LICENSES/MIT.txt dist/x_ite.css dist/assets/fonts/a.woff2; do echo "$f" >"$xite/$f"; done
echo "/* X_ITE stand-in */" >"$xite/dist/x_ite.min.js"
install_with_xite() {
  DESTDIR=$root/$1 "$cmake" -DXITE_SOURCE="$2" -DCMAKE_INSTALL_PREFIX=/usr -P "$build/cmake_install.cmake" \
    >"$root/$1.log" 2>&1 || { fail "install with XITE_SOURCE=$2"; cat "$root/$1.log"; }
}
install_with_xite with "$xite"
install_with_xite without "$root/no-x_ite"
has_xite "$root/with" && names_xite "$root/with" || fail "an install from an X_ITE folder lacks it"
[[ -f $root/with/usr/share/molworld/viewer/node_modules/x_ite/dist/assets/fonts/a.woff2 ]] || fail "X_ITE's assets"
has_xite "$root/without" || names_xite "$root/without" && fail "an install without X_ITE names it"
[[ -e $root/without/usr/share/molworld/viewer/node_modules ]] && fail "an install without X_ITE has node_modules"

# The installed molworld-view serves the page and X_ITE; without X_ITE it names the
# absolute command that adds it to the installed viewer.
if [[ -z $node ]]; then
  echo "SKIP: molworld-view (node is not installed)"
else
  with=$root/with/usr/bin/molworld-view
  PATH=${node%/*}:$PATH "$with" "$work/mode1.wrl.gz" 0 >"$root/view.log" 2>&1 &
  server=$!
  address=
  for _ in $(seq 100); do
    address=$(grep -o 'http://127.0.0.1:[0-9]*/' "$root/view.log") && break
    sleep 0.1
  done
  for path in "" view.js x_ite/x_ite.min.js mode1.wrl.gz; do
    "$node" -e 'fetch(process.argv[1]).then((r) => process.exit(r.status === 200 ? 0 : 1), () => process.exit(1))' \
      "$address$path" || fail "molworld-view does not serve /$path (${address:-no address})"
  done
  [[ -z $address ]] && cat "$root/view.log"
  PATH=${node%/*}:$PATH "$root/without/usr/bin/molworld-view" "$work/mode1.wrl.gz" 0 >"$root/view.log" 2>&1
  rc=$?
  expected="X_ITE is not installed; add it with: npm ci --omit=dev --prefix $root/without/usr/share/molworld/viewer"
  [[ $rc == 2 ]] && grep -qF -- "$expected" "$root/view.log" || { fail "molworld-view without X_ITE (exit $rc)"; cat "$root/view.log"; }
fi

echo "$failures failures"
[[ $failures == 0 ]]
