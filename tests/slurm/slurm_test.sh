#!/usr/bin/env bash
# The Slurm job array on a real one-node cluster: munged, slurmctld and
# slurmd started here with a private configuration (localhost, ports of
# their own, state under a temporary folder), then the job made by
# molworld-slurm.sbatch --submit and by --count with sbatch, and stopped at
# the end. The list of files is fixed when the job is made: a file added
# while the job waits is not converted by it, none is converted twice or
# skipped, and a task without a line in the list fails loudly. The --color
# and --look options reach every conversion.
#
# usage: slurm_test.sh MOLWORLD SOURCE_DIR     (exit 77: skipped, and why)
set -uo pipefail

molworld=$1 source=$2
script=$source/tools/molworld-slurm.sbatch
skip() { echo "SKIP: $*"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

[[ $(id -u) == 0 ]] || skip "needs root, to run the Slurm and munge daemons"
missing=()
for program in munged slurmctld slurmd sbatch scontrol sinfo; do
  command -v "$program" >/dev/null || missing+=("$program")
done
[[ ${#missing[@]} == 0 ]] || skip "not installed: ${missing[*]} (apt-get install slurm-wlm munge)"
[[ -x $molworld ]] || skip "molworld is not built: $molworld"

root=$(mktemp -d /tmp/molworld-slurm-test.XXXXXX) || exit 1
pids=()
stop() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null
  done
  rm -rf "$root"
}
trap stop EXIT

# Prints the last lines of the daemons' logs, for a failure.
logs() {
  local log
  for log in "$root"/*.log; do echo "--- $log"; tail -n 20 "$log"; done
}

# munge: a key and a socket of our own.
mkdir -m 0711 "$root/munge"
dd if=/dev/urandom of="$root/munge/munge.key" bs=1024 count=1 status=none
chmod 0400 "$root/munge/munge.key"
socket=$root/munge/munge.socket
munged --foreground --force --key-file="$root/munge/munge.key" --socket="$socket" \
  --pid-file="$root/munge/munged.pid" --seed-file="$root/munge/munged.seed" \
  --log-file="$root/munged.log" >>"$root/munged.log" 2>&1 &
pids+=($!)

# Ports of our own, so that nothing else on the machine answers.
port=$((20000 + RANDOM % 20000))
node=$(hostname -s)
mkdir -p "$root/state" "$root/spool" "$root/work"
export SLURM_CONF=$root/slurm.conf
cat >"$SLURM_CONF" <<CONF
ClusterName=molworldtest
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
AuthType=auth/munge
AuthInfo=socket=$socket
CredType=cred/munge
SlurmUser=root
SlurmdUser=root
StateSaveLocation=$root/state
SlurmdSpoolDir=$root/spool
SlurmctldPidFile=$root/slurmctld.pid
SlurmdPidFile=$root/slurmd.pid
SlurmctldLogFile=$root/slurmctld.log
SlurmdLogFile=$root/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SwitchType=switch/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_Core
SchedulerType=sched/builtin
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/filetxt
JobCompLoc=$root/jobcomp.txt
ReturnToService=2
MinJobAge=600
NodeName=$node NodeAddr=127.0.0.1 CPUs=4 RealMemory=1000 State=UNKNOWN
PartitionName=molworld Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF

for _ in $(seq 50); do [[ -S $socket ]] && break; sleep 0.1; done
[[ -S $socket ]] || { logs; echo "FAIL: munged did not start"; exit 1; }
slurmctld -D -i -f "$SLURM_CONF" >"$root/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" -N "$node" >"$root/slurmd.out" 2>&1 &
pids+=($!)
ready=
for _ in $(seq 300); do
  [[ $(sinfo -h -o %t 2>/dev/null) == idle ]] && { ready=1; break; }
  sleep 0.1
done
[[ -n $ready ]] || { logs; echo "FAIL: the node never became idle: $(sinfo 2>&1)"; exit 1; }

# Waits until every task of the array job has ended; prints each task's line
# "TASK STATE EXITCODE", in task order.
wait_for() {
  local job=$1 _
  for _ in $(seq 600); do
    [[ -z $(squeue -h -j "$job" -o %i 2>/dev/null) ]] && break
    sleep 0.1
  done
  scontrol -o show job "$job" | sed -n 's/.*ArrayTaskId=\([0-9]*\) .*JobState=\([A-Z_]*\) .*ExitCode=\([0-9:]*\).*/\1 \2 \3/p' |
    sort -n
}

export MOLWORLD=$molworld MOLWORLD_BATCH=$source/tools/molworld-batch TMPDIR=$root/tmp
mkdir -p "$TMPDIR" "$root/work/in"
cd "$root/work" || exit 1
for name in a c e; do cp "$source/examples/1ubq.pdb" "in/$name.pdb"; done
# The job script asks for 2 GB; the node offers less.
options=(--mem=100M)

# The submit step fixes the list; a file added while the job is held waits
# for the next job: a, c and e are converted, each by its own task, once.
if ! said=$("$script" --submit --look=classic in worlds 1 --hold "${options[@]}" 2>&1); then
  logs
  echo "FAIL: --submit: $said"
  exit 1
fi
job=$(sed -n 's/.* job \([0-9]*\) converts the 3 files listed in .*/\1/p' <<<"$said")
list=$(sed -n 's/.* listed in //p' <<<"$said")
[[ -n $job && -f $list ]] || { echo "FAIL: --submit said: $said"; exit 1; }
cp in/a.pdb in/b.pdb
scontrol release "$job"
tasks=$(wait_for "$job")
[[ $tasks == $'0 COMPLETED 0:0\n1 COMPLETED 0:0\n2 COMPLETED 0:0' ]] || fail "the tasks of --submit: $tasks"
[[ $(ls worlds) == $'a.wrl.gz\nc.wrl.gz\ne.wrl.gz' ]] || fail "--submit wrote: $(ls worlds)"
for task in 0 1 2; do
  name=$(sed -n "$((task + 1))p" < <(tr '\0' '\n' <"$list"))
  grep -q "converted 1 of 1 files" "molworld-${job}_$task.out" || fail "task $task: $(cat "molworld-${job}_$task.out")"
  [[ $name == "$root/work/in/"[ace].pdb ]] || fail "task $task of the list: $name"
done
[[ $(tr '\0' '\n' <"$list" | sort | uniq | wc -l) == 3 ]] || fail "the list holds a file twice"

# The list of --count and one task too many: that task fails loudly, the
# others convert the four files now in the folder, coloured by chain.
range=$("$script" --count in job.list) || fail "--count"
[[ $range == 0-3 ]] || fail "--count printed $range"
job=$(sbatch --parsable --array=0-4 "${options[@]}" "$script" "$PWD/job.list" "$PWD/more" 1 --color chain) ||
  { logs; echo "FAIL: sbatch"; exit 1; }
tasks=$(wait_for "$job")
expected=$'0 COMPLETED 0:0\n1 COMPLETED 0:0\n2 COMPLETED 0:0\n3 COMPLETED 0:0\n4 FAILED 2:0'
[[ $tasks == "$expected" ]] || fail "the tasks of --count: $tasks"
[[ $(ls more) == $'a.wrl.gz\nb.wrl.gz\nc.wrl.gz\ne.wrl.gz' ]] || fail "--count's job wrote: $(ls more)"
grep -q "task 4: the list $PWD/job.list holds only 4 files (0-3): nothing for this task" "molworld-${job}_4.out" ||
  fail "task 4 said: $(cat "molworld-${job}_4.out")"
for world in worlds/*.wrl.gz more/*.wrl.gz; do gzip -t "$world" || fail "$world is no whole gzip file"; done
"$molworld" in/a.pdb classic.wrl.gz 1 >/dev/null && cmp -s classic.wrl.gz worlds/a.wrl.gz ||
  fail "--submit --look=classic wrote another world than molworld's own"
"$molworld" --color chain in/a.pdb chain.wrl.gz 1 >/dev/null && cmp -s chain.wrl.gz more/a.wrl.gz ||
  fail "the task given --color chain wrote another world than molworld --color chain"

if [[ $failures -gt 0 ]]; then logs; exit 1; fi
echo "PASS: the Slurm array converts the files listed when the job was made"
