# shellcheck shell=bash disable=SC2154 # tool is set by the sourcing script
# picture-steps.bash: the steps the README's picture scripts share, sourced by
# tools/render-pictures and tools/render-scheme-pictures (not a program).
# The sourcing script sets `tool` (its name, for messages) and calls
# setUpPictures with its own arguments first.

die() { echo "$tool: $*" >&2; exit 2; }

# Reads BUILD_DIR [OUT_DIR [WIDTH HEIGHT]], checks the build and the renderer,
# and makes the scratch folder (removed on exit) with surf beside it.
setUpPictures() {
  [[ $# -ge 1 && $# -le 4 && $# -ne 3 ]] || die "usage: $tool BUILD_DIR [OUT_DIR [WIDTH HEIGHT]]"
  build=$(cd "$1" && pwd) || die "no build directory $1"
  outdir=${2:-$build/pictures}
  width=${3:-480}
  height=${4:-360}
  [[ $width =~ ^[0-9]+$ && $height =~ ^[0-9]+$ ]] || die "WIDTH and HEIGHT must be whole numbers"
  [[ -x $build/molworld ]] || die "no molworld in $build (build it first)"
  local needed
  for needed in view3dscene xvfb-run xauth; do
    command -v "$needed" >/dev/null ||
      die "$needed missing: apt-get install -y --no-install-recommends view3dscene xvfb xauth"
  done
  mkdir -p "$outdir"
  outdir=$(cd "$outdir" && pwd)

  work=$(mktemp -d "${TMPDIR:-/tmp}/$tool.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  # surf stands beside molworld.
  local surf=$build/surf
  if [[ -f $surf && -x $surf ]]; then cp "$surf" "$work/surf"; fi
}

# Shrinks a PNG in place: a 256-colour palette first (the pictures are flat
# shaded), then lossless recompression. Either tool may be absent.
shrink() {
  if command -v pngquant >/dev/null; then
    pngquant --force --skip-if-larger --strip --speed 1 --output "$1" -- "$1" || true
  fi
  if command -v optipng >/dev/null; then
    optipng -quiet -o5 -strip all -- "$1"
  fi
}

# Renders one world to a PNG; view3dscene reports load errors on stdout and
# warnings in its log, and writes a picture anyway, so both are checked.
render() {
  local world=$1 png=$2 log
  mkdir -p "$work/xdg"
  XDG_CONFIG_HOME=$work/xdg xvfb-run -a -s "-screen 0 $((width + 64))x$((height + 64))x24 -nolisten tcp" \
    view3dscene "$world" --geometry "${width}x${height}" --screenshot 0 "$png" >"$work/view3dscene.out" 2>&1 || true
  log=$work/xdg/view3dscene/view3dscene.log
  if grep -q "^Error" "$work/view3dscene.out" ||
     { [[ -f $log ]] && grep -E "^(Warning|Error|Exception)" "$log" | grep -vq "OnInitialize"; }; then
    cat "$work/view3dscene.out" "$log" >&2 2>/dev/null || true
    die "view3dscene complained about $world"
  fi
  [[ -s $png ]] || die "view3dscene wrote no picture for $world"
}

# Converts INPUT into WORLD in display mode MODE, with molworld's options
# after them (one word each), in the scratch folder; false, with a message,
# when the world holds no shape (its writer is missing, SURFACE without surf).
makeWorld() {
  local input=$1 world=$2 mode=$3
  shift 3
  (cd "$work" && "$build/molworld" "$@" "$input" "$world" "$mode" >"$work/console") ||
    die "molworld failed in $mode $*: $(grep -a '^ERROR' "$work/console" || true)"
  if ! grep -q "Shape" < <(gzip -dc "$world"); then
    echo "$tool: skipped $(basename "$world" .wrl.gz): its world holds no shape"
    return 1
  fi
}

# Shrinks the scratch folder's NAME.png and moves it into OUT_DIR.
publish() {
  shrink "$work/$1.png"
  mv -f "$work/$1.png" "$outdir/$1.png"
  echo "$tool: $outdir/$1.png ($(stat -c %s "$outdir/$1.png") bytes)"
}
