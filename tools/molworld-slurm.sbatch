#!/usr/bin/env bash
# Slurm job array for molworld-batch: task N converts the N-th PDB file of
# INDIR (sorted as molworld-batch sorts them) in its own working directory.
#
#   tools/molworld-slurm.sbatch --count INDIR          # prints the --array range
#   sbatch --array=RANGE tools/molworld-slurm.sbatch INDIR OUTDIR DISPLAYMODE
#
# Submit from the checkout (molworld-batch is looked up in the submit
# directory's tools/, else on PATH, as where molworld is installed) or set
# MOLWORLD_BATCH; MOLWORLD and SURF are passed on as molworld-batch reads
# them. All paths must be the same on every node.
#SBATCH --job-name=molworld
#SBATCH --ntasks=1
#SBATCH --cpus-per-task=1
#SBATCH --mem=2G
#SBATCH --time=00:30:00
#SBATCH --output=molworld-%A_%a.out
set -euo pipefail

list_inputs() {
  local dir=$1
  [[ $dir == -* ]] && dir=./$dir # find would read a leading '-' as an option
  find "$dir" -mindepth 1 -maxdepth 1 \( -type f -o -type l \) \
    \( -iname '*.pdb' -o -iname '*.ent' -o -iname '*.cif' -o -iname '*.mmcif' \
      -o -iname '*.pdb.gz' -o -iname '*.ent.gz' -o -iname '*.cif.gz' -o -iname '*.mmcif.gz' \) -print0 | LC_ALL=C sort -z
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

if [[ ${1:-} == --count ]]; then
  [[ $# == 2 && -d $2 ]] || { echo "usage: $0 --count INDIR" >&2; exit 2; }
  n=$(list_inputs "$2" | tr -cd '\0' | wc -c)
  [[ $n -gt 0 ]] || { echo "no structure files in $2" >&2; exit 1; }
  echo "0-$((n - 1))"
  exit 0
fi
[[ $# == 3 ]] || { echo "usage: sbatch --array=RANGE $0 INDIR OUTDIR DISPLAYMODE" >&2; exit 2; }
[[ -n ${SLURM_ARRAY_TASK_ID:-} ]] || { echo "$0: not a Slurm array task (sbatch --array=...)" >&2; exit 2; }
batch=${MOLWORLD_BATCH:-${SLURM_SUBMIT_DIR:-.}/tools/molworld-batch}
# Installed, outside a checkout: the molworld-batch on PATH.
if [[ -z ${MOLWORLD_BATCH:-} && ! -x $batch ]]; then
  batch=$(command -v molworld-batch) || { echo "$0: molworld-batch not found: set MOLWORLD_BATCH" >&2; exit 2; }
fi

mapfile -d '' inputs < <(list_inputs "$1")
task=$SLURM_ARRAY_TASK_ID
[[ $task -lt ${#inputs[@]} ]] || { echo "task $task: INDIR holds only ${#inputs[@]} files" >&2; exit 2; }
file=${inputs[task]}
# An earlier file of the same name owns the world; this one must not overwrite it.
name=$(world_name "$file")
for ((i = 0; i < task; i++)); do
  if [[ $(world_name "${inputs[i]}") == "$name" ]]; then
    echo "task $task: $file: $2/$name.wrl.gz is already written from ${inputs[i]}" >&2
    exit 1
  fi
done
printf '%s\0' "$file" | "$batch" -0 -j 1 --xargs - "$2" "$3"
