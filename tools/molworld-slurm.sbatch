#!/usr/bin/env bash
# Slurm job array for molworld-batch: task N converts the N-th file of a
# list that is fixed when the job is made, in its own working directory.
#
#   tools/molworld-slurm.sbatch --submit [WORLD-OPTION...] INDIR OUTDIR DISPLAYMODE [SBATCH-OPTION...]
#       lists INDIR (sorted as molworld-batch sorts it) into molworld-list.XXXXXX
#       in the current directory and submits one task per file
#   tools/molworld-slurm.sbatch --count INDIR LIST
#       writes that list to LIST and prints the --array range, for
#   sbatch --array=RANGE tools/molworld-slurm.sbatch LIST OUTDIR DISPLAYMODE [WORLD-OPTION...]
#
# WORLD-OPTION: --color SCHEME (or --colour) and --look LOOK, each as two words
# or as one with "=", handed to every conversion as molworld takes them.
#
# The list holds absolute paths, each ended by a NUL byte (tr '\0' '\n' shows
# it). A file added to INDIR later waits for the next job. Submit from the
# checkout (molworld-batch is looked up in the submit directory's tools/, else
# on PATH, as where molworld is installed) or set MOLWORLD_BATCH; MOLWORLD
# and SURF are passed on as molworld-batch reads them. All paths must be the
# same on every node.
#SBATCH --job-name=molworld
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --mem=2G
#SBATCH --time=00:30:00
#SBATCH --output=molworld-%A_%a.out
set -euo pipefail

me=molworld-slurm.sbatch
die() { echo "$me: $*" >&2; exit 2; }

# The structure files of a folder, as absolute paths, NUL-separated, sorted.
list_inputs() {
  local dir
  dir=$(cd -- "$1" && pwd) || return 1
  find "$dir" -mindepth 1 -maxdepth 1 \( -type f -o -type l \) \
    \( -iname '*.pdb' -o -iname '*.ent' -o -iname '*.cif' -o -iname '*.mmcif' \
      -o -iname '*.pdb.gz' -o -iname '*.ent.gz' -o -iname '*.cif.gz' -o -iname '*.mmcif.gz' \) -print0 | LC_ALL=C sort -z
}

# Writes the list of INDIR to a new file LIST (never over another) and prints
# how many files it holds; fails, and leaves no LIST, when there are none.
write_list() {
  local indir=$1 list=$2 n
  [[ -d $indir ]] || die "not a directory: $indir"
  (set -C; list_inputs "$indir" >"$list") || die "cannot write the list $list"
  n=$(tr -cd '\0' <"$list" | wc -c)
  if [[ $n == 0 ]]; then
    rm -f -- "$list"
    echo "$me: no structure files in $indir" >&2
    exit 1
  fi
  echo "$n"
}

# Sets world_options to the --color and --look options at the head of the
# arguments, and taken to how many words they are.
read_world_options() {
  world_options=() taken=0
  while [[ $# -gt 0 ]]; do
    case $1 in
      --color | --colour | --look)
        [[ $# -ge 2 ]] || die "$1 needs a value"
        world_options+=("$1" "$2"); taken=$((taken + 2)); shift 2 ;;
      --color=* | --colour=* | --look=*)
        world_options+=("$1"); taken=$((taken + 1)); shift ;;
      *) break ;;
    esac
  done
}

# The output name, as molworld-batch forms it.
world_name() {
  local name=${1##*/} lower
  lower=${name,,}
  for suffix in .pdb.gz .ent.gz .cif.gz .mmcif.gz .pdb .ent .cif .mmcif; do
    if [[ $lower == *"$suffix" ]]; then name=${name:0:${#name}-${#suffix}}; break; fi
  done
  printf '%s' "$name"
}

case ${1:-} in
  --count)
    [[ $# == 3 ]] || die "usage: $0 --count INDIR LIST"
    n=$(write_list "$2" "$3")
    echo "0-$((n - 1))"
    exit 0
    ;;
  --submit)
    shift
    read_world_options "$@"
    shift "$taken"
    [[ $# -ge 3 ]] || die "usage: $0 --submit [WORLD-OPTION...] INDIR OUTDIR DISPLAYMODE [SBATCH-OPTION...]"
    indir=$1 outdir=$2 mode=$3
    shift 3
    self=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")
    list=$(mktemp -u "$PWD/molworld-list.XXXXXX")
    n=$(write_list "$indir" "$list")
    [[ $outdir == /* ]] || outdir=$PWD/$outdir
    if ! job=$(sbatch --parsable --array="0-$((n - 1))" "$@" "$self" "$list" "$outdir" "$mode" "${world_options[@]}"); then
      rm -f -- "$list"
      die "sbatch failed"
    fi
    echo "$me: job ${job%%;*} converts the $n files listed in $list"
    exit 0
    ;;
esac

[[ $# -ge 3 ]] || die "usage: sbatch --array=RANGE $0 LIST OUTDIR DISPLAYMODE [WORLD-OPTION...]"
read_world_options "${@:4}"
[[ $((taken + 3)) == $# ]] || die "not a --color or --look option: ${*:$((taken + 4)):1}"
[[ -n ${SLURM_ARRAY_TASK_ID:-} ]] || die "not a Slurm array task (sbatch --array=...)"
list=$1
[[ -d $list ]] && die "$list is a folder: give the list that --submit or --count wrote of it"
[[ -f $list && -r $list ]] || die "cannot read the list $list"
batch=${MOLWORLD_BATCH:-${SLURM_SUBMIT_DIR:-.}/tools/molworld-batch}
# Installed, outside a checkout: the molworld-batch on PATH.
if [[ -z ${MOLWORLD_BATCH:-} && ! -x $batch ]]; then
  batch=$(command -v molworld-batch) || die "molworld-batch not found: set MOLWORLD_BATCH"
fi

mapfile -d '' inputs <"$list"
task=$SLURM_ARRAY_TASK_ID
[[ $task =~ ^[0-9]+$ && $task -lt ${#inputs[@]} ]] ||
  die "task $task: the list $list holds only ${#inputs[@]} files (0-$((${#inputs[@]} - 1))): nothing for this task"
file=${inputs[task]}
# An earlier file of the same name owns the world; this one must not overwrite it.
name=$(world_name "$file")
for ((i = 0; i < task; i++)); do
  if [[ $(world_name "${inputs[i]}") == "$name" ]]; then
    echo "task $task: $file: $2/$name.wrl.gz is already written from ${inputs[i]}" >&2
    exit 1
  fi
done
printf '%s\0' "$file" | "$batch" -0 -j 1 --xargs "${world_options[@]}" - "$2" "$3"
