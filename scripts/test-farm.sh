#!/usr/bin/env bash
# Runs the farm guide's Slurm array job, as the guide writes it, on a one-node cluster that this
# script sets up on this machine, with the release bundle's huecast. The joined YUV chunks and the
# shared OpenEXR directory must equal one run over the whole range; a task cancelled mid-run and
# submitted again must leave complete output and no temporary file; every task given one CPU must
# be bound to one CPU and keep to a few threads on a node that claims 64 processors.
# Installs Debian's Slurm and MUNGE when missing; starts the daemons itself and stops them on exit.
set -euo pipefail
here=$(CDPATH='' cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib/root-guard.sh"
source "$here/lib/exr-dates.sh"
source "$here/lib/build.sh"
HUECAST_ROOT=$(canonical_root "$HUECAST_ROOT") || exit 1
export HUECAST_ROOT
cd "$here/.."
export PATH=$PATH:/usr/sbin:/sbin

# The job's sizes: twelve frames in chunks of five (the last chunk is short), one CPU per task,
# and the threads a task must keep to whatever the node claims, counted as ThreadBudgetBlackbox
# counts them: the entry and the reader and writer stages, OpenImageIO's pool of one thread fewer
# than the CPUs and OpenEXR's of one per CPU (none with one CPU).
first=1001 last=1012 per=5 tasks=3 size=128x72 task_cpus=1
claimed_processors=64 thread_limit=$((3 + (task_cpus - 1) + (task_cpus > 1 ? task_cpus : 0)))
# The middle chunk's frames are large, so that its task runs long enough to be cancelled mid-run.
slow_task=1 slow_first=1006 slow_last=1010

work=$PWD/out/farm-test
cluster=$work/cluster
start_time=$SECONDS
fail() {
    echo "test-farm: $*" >&2
    exit 1
}
say() { echo "test-farm: $* ($((SECONDS - start_time)) s)"; }

# Slurm and MUNGE from Debian. Their packages may try to start the daemons (with a system
# configuration this test does not use); nothing here relies on that.
packages=(slurmctld slurmd slurm-client munge)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "test-farm: installing ${missing[*]}"
    mkdir -p out
    # The packages' scripts must not start the system's own daemons, which would outlive this
    # test: Debian's policy-rc.d convention (101: action forbidden), unless the machine has one.
    policy=/usr/sbin/policy-rc.d
    made_policy=""
    if [[ ! -e "$policy" ]]; then
        printf '#!/bin/sh\nexit 101\n' >"$policy" && chmod 755 "$policy" && made_policy=1
        trap 'rm -f "$policy"' EXIT
    fi
    # Another apt run on the machine is waited for rather than failed on.
    if ! { apt-get -o DPkg::Lock::Timeout=300 update -qq &&
           DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq \
               --no-install-recommends "${packages[@]}"; } >out/farm-install.log 2>&1; then
        cat out/farm-install.log >&2
        fail "installing ${missing[*]} failed"
    fi
    if [[ -n "$made_policy" ]]; then
        rm -f "$policy"
        trap - EXIT
    fi
fi

# The shipped bundle (made again only when the build is newer than it), and the thread census.
./scripts/build-root.sh
build_in_root -q build huecast huecast_launcher huecast_thread_census -- -DHUECAST_WERROR=ON
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/CMakeCache.txt)
tarball=$PWD/dist/huecast-$version-linux-x86_64.tar.gz
if [[ ! -f "$tarball" || build/huecast -nt "$tarball" || build/huecast_launcher -nt "$tarball" ]]; then
    ./scripts/package.sh
fi
census_library=$PWD/build/tests/libhuecast_thread_census.so

rm -rf "$work"
mkdir -p "$work/frames" "$work/census"
tar -C "$work" -xzf "$tarball"
bundle_bin=$work/huecast-$version-linux-x86_64/bin
./scripts/in-root.sh bash -c "
    set -e
    for f in \$(seq $first $last); do
        size=256x144
        ((f < $slow_first || f > $slow_last)) || size=2048x1152
        oiiotool --pattern noise:type=uniform:min=0:max=1.5:seed=\$f \$size 3 -d half \
                 --attrib colorInteropID lin_ap1_scene -o '$work/frames/plate.'\$f.exr
    done"
say "bundle $version unpacked, $((last - first + 1)) frames made"

# The cluster: this machine as its only node, every CPU a unit of allocation (so a task given
# one CPU gets exactly one, hyperthreads or not), each task bound to its CPUs by an affinity
# mask, processes tracked without cgroups, and its files below $cluster, but for the runtime
# files. Those (MUNGE's socket and seed, the pid files, slurmd's spool with its step sockets) go
# into a directory of their own below /tmp, made here and removed on exit: MUNGE refuses a
# socket below a directory that not everyone may enter, as a checkout in a private home or
# temporary directory is, and socket paths must be short.
mkdir -p "$cluster"/{etc,key,state,log}
runtime=$(mktemp -d /tmp/huecast-farm.XXXXXX)
trap 'rm -rf -- "$runtime"' EXIT
# The node's memory in MiB, under what slurmd finds, so that a job's --mem is checked against it.
node_memory=$(($(awk '/^MemTotal:/ { print $2 }' /proc/meminfo) * 9 / 10 / 1024))
chmod 755 "$runtime"   # MUNGE's socket directory must be searchable by all
mkdir "$runtime/spool"
chmod 700 "$cluster/key"
dd if=/dev/urandom of="$cluster/key/munge.key" bs=1024 count=1 status=none
chmod 400 "$cluster/key/munge.key"
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
ports=()
for ((port = 26817; port < 26917 && ${#ports[@]} < 2; port++)); do
    listening "$port" || ports+=("$port")
done
((${#ports[@]} == 2)) || fail "no two free ports for the cluster"
node=$(hostname -s)
export SLURM_CONF=$cluster/etc/slurm.conf
cat >"$SLURM_CONF" <<EOF
ClusterName=huecast-farm-test
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=${ports[0]}
SlurmdPort=${ports[1]}
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
CredType=cred/munge
AuthInfo=socket=$runtime/munge.socket
StateSaveLocation=$cluster/state
SlurmdSpoolDir=$runtime/spool
SlurmctldPidFile=$runtime/slurmctld.pid
SlurmdPidFile=$runtime/slurmd.pid
SlurmctldLogFile=$cluster/log/slurmctld.log
SlurmdLogFile=$cluster/log/slurmd.log
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
TaskPlugin=task/affinity
ProctrackType=proctrack/linuxproc
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
JobCompType=jobcomp/none
MpiDefault=none
SwitchType=switch/none
ReturnToService=2
MailProg=/bin/true
KillWait=10
MinJobAge=3600
NodeName=$node NodeAddr=127.0.0.1 CPUs=$(nproc) RealMemory=$node_memory State=UNKNOWN
PartitionName=farm Nodes=$node Default=YES MaxTime=INFINITE State=UP
EOF

munged_pid='' slurmctld_pid='' slurmd_pid=''
stop_cluster() {
    if [[ -n "$slurmctld_pid" ]]; then
        timeout 10 scancel --user="$(id -un)" 2>/dev/null || true
        for _ in $(seq 100); do
            [[ -z "$(timeout 5 squeue -h 2>/dev/null)" ]] && break
            sleep 0.2
        done
    fi
    local pid
    for pid in $slurmd_pid $slurmctld_pid $munged_pid; do
        kill -TERM "$pid" 2>/dev/null || continue
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -KILL "$pid" 2>/dev/null || true
    done
    rm -rf -- "$runtime"
}
trap stop_cluster EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

munged -F --key-file="$cluster/key/munge.key" --socket="$runtime/munge.socket" \
    --pid-file="$runtime/munged.pid" --seed-file="$runtime/munged.seed" \
    --log-file="$cluster/log/munged.log" </dev/null >"$cluster/log/munged.out" 2>&1 &
munged_pid=$!

# wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds, for SECONDS at most.
wait_until() {
    local limit=$1 what=$2
    local deadline=$((SECONDS + limit))
    shift 2
    until "$@"; do
        ((SECONDS < deadline)) || fail "$what: not within $limit s (logs in $cluster/log)"
        sleep 0.1
    done
}
wait_until 20 "MUNGE starts" test -S "$runtime/munge.socket"
slurmctld -D -f "$SLURM_CONF" </dev/null >"$cluster/log/slurmctld.out" 2>&1 &
slurmctld_pid=$!
slurmd -D -f "$SLURM_CONF" -N "$node" </dev/null >"$cluster/log/slurmd.out" 2>&1 &
slurmd_pid=$!
node_idle() { [[ "$(timeout 10 sinfo -h -n "$node" -o %t 2>/dev/null)" == idle ]]; }
wait_until 60 "the node becomes idle" node_idle
say "cluster up: $node with $(nproc) CPUs, slurmctld on port ${ports[0]}"

# The farm guide's scripts: the array job, and the commands that submit it and join its chunks.
farm_block() {
    awk -v want="$1" '
        /^## / { inside = ($0 == "## A Slurm array job") }
        inside && /^```sh$/ { if (++n == want) { on = 1; next } }
        on && /^```$/ { exit }
        on { print }' doc/farm.md
}
farm_script=$(farm_block 1)
submit=$(farm_block 2)
[[ -n "$farm_script" && -n "$submit" ]] || fail "doc/farm.md's array-job section lacks its two sh blocks"
# The OpenEXR variant uses the directory the guide names.
# shellcheck disable=SC2016 # Markdown's backticks, matched as they are
exr_output=$(sed -n '/^## A Slurm array job/,/^## [^A]/p' doc/farm.md | tr '\n' ' ' |
             grep -o -- '`--out-float [^`]*`' | head -n 1 | tr -d '`')
[[ -n "$exr_output" ]] || fail "doc/farm.md's array-job section names no --out-float directory"

# edit FILE REGEX REPLACEMENT: exactly one line of the guide's script must match.
edit() {
    local file=$1 regex=$2 replacement=$3 matches
    matches=$(grep -c -E -- "$regex" "$file" || true)
    ((matches == 1)) || fail "doc/farm.md's array job: $matches lines match /$regex/, expected one"
    sed -E -i "s"$'\1'"$regex"$'\1'"$replacement"$'\1' "$file"
}
# prepare DIR: the array job at the test's sizes in DIR, next to the frames in DIR/shots.
prepare() {
    local dir=$1 script=$1/preview-chunks.sh
    mkdir -p "$dir/shots"
    cp -l "$work/frames"/plate.*.exr "$dir/shots/"
    printf '%s\n' "$farm_script" >"$script"
    edit "$script" '^#SBATCH --array=[0-9]+-[0-9]+$' "#SBATCH --array=0-$((tasks - 1))"
    edit "$script" '^#SBATCH --cpus-per-task=[0-9]+$' "#SBATCH --cpus-per-task=$task_cpus"
    edit "$script" '^#SBATCH --mem=[0-9]+[KMGT]?$' '#SBATCH --mem=1G'
    edit "$script" '^first=[0-9]+ last=[0-9]+ per=[0-9]+$' "first=$first last=$last per=$per"
    edit "$script" ' --size [0-9]+x[0-9]+ ' " --size $size "
}

# Each task's shell reads this first (BASH_ENV, exported to the jobs with the rest of the
# environment): it records the task's CPUs, and preloads the census into huecast alone, as the
# host's own programs cannot load a library built in the library root.
cat >"$work/task-env.sh" <<EOF
# Sourced by the shell of each task before its script.
grep '^Cpus_allowed_list:' /proc/\$\$/status >"$work/census/\$SLURM_JOB_ID.cpus"
huecast() {
    HUECAST_CENSUS_LOG="$work/census/\$SLURM_JOB_ID.threads" LD_PRELOAD="$census_library" \\
        command huecast "\$@"
}
EOF
export_for_jobs() {
    export PATH=$bundle_bin:$PATH BASH_ENV=$work/task-env.sh
    export HUECAST_CENSUS_PROCESSORS=$claimed_processors
}

jobs_left() { [[ -n "$(timeout 10 squeue -h 2>/dev/null)" ]]; }
jobs_done() { ! jobs_left; }
# Prints "JOBID TASK STATE" for every task of an array job.
task_states() {
    timeout 10 scontrol -o show job "$1" |
        sed -E 's/^JobId=([0-9]+) .*ArrayTaskId=([0-9]+) .*JobState=([A-Z_]+) .*/\1 \2 \3/'
}
completed_tasks=()
# expect_tasks ARRAYJOB STATE...: the array's tasks ended in these states, in task order; a
# completed task's output file (its standard error) is empty.
expect_tasks() {
    local array=$1 id task state
    shift
    local expected=("$@") seen=()
    while read -r id task state; do
        seen+=("$state")
        if [[ "$state" == COMPLETED ]]; then
            completed_tasks+=("$id:${array}_$task")
            [[ ! -s "slurm-${array}_$task.out" ]] ||
                fail "task $task of job $array wrote: $(head -c 400 "slurm-${array}_$task.out")"
        fi
    done < <(task_states "$array" | sort -k2n)
    [[ "${seen[*]}" == "${expected[*]}" ]] ||
        fail "tasks of job $array ended ${seen[*]}, expected ${expected[*]}"
}
# names_in DIR: the names of everything in DIR, hidden ones too, one a line, sorted.
names_in() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | sort; }
# only_files DIR NAME...: DIR holds exactly these files, nothing half-written beside them.
only_files() {
    local dir=$1
    shift
    [[ "$(names_in "$dir")" == "$(printf '%s\n' "$@" | sort)" ]] ||
        fail "$dir holds $(names_in "$dir" | tr '\n' ' ')"
}

# YUV: submitted and joined exactly as the guide says.
cd "$work" && mkdir yuv && cd yuv
prepare "$PWD"
"$bundle_bin/huecast" convert --input "shots/plate.%04d.exr" --first "$first" --last "$last" \
    --size "$size" --out-yuv - >"$work/whole-range.yuv"
# shellcheck disable=SC2154 # job is set by the guide's commands
array=$(export_for_jobs && eval "$submit" >"$work/yuv-submit.out" && echo "$job")
wait_until 180 "the YUV array job and its join end" jobs_done
states=()
for ((t = 0; t < tasks; t++)); do states+=(COMPLETED); done
expect_tasks "$array" "${states[@]}"
[[ -f preview.yuv ]] || fail "the join wrote no preview.yuv: $(cat slurm-*.out)"
cmp preview.yuv "$work/whole-range.yuv" ||
    fail "the joined chunks differ from one run over the whole range"
chunks=()
for ((t = 0; t < tasks; t++)); do chunks+=("$(printf 'chunk.%03d.yuv' "$t")"); done
only_files chunks "${chunks[@]}"
say "YUV: $tasks tasks joined, the same $(stat -c %s preview.yuv) bytes as one run"

# OpenEXR: every task writes into one directory; one task is cancelled while it converts and
# submitted again on its own.
cd "$work" && mkdir exr && cd exr
prepare "$PWD"
edit preview-chunks.sh ' --out-yuv - >.*$' " $exr_output"
display=${exr_output#--out-float }
"$bundle_bin/huecast" convert --input "shots/plate.%04d.exr" --first "$first" --last "$last" \
    --size "$size" --out-float "$work/whole-range"
array=$(export_for_jobs && sbatch --parsable preview-chunks.sh)
slow_started() { [[ -e "$display/frame.$slow_first.exr" ]]; }
wait_until 120 "task $slow_task writes its first frame" slow_started
scancel "${array}_$slow_task"
wait_until 120 "the OpenEXR array job ends" jobs_done
states=()
for ((t = 0; t < tasks; t++)); do
    if ((t == slow_task)); then states+=(CANCELLED); else states+=(COMPLETED); fi
done
expect_tasks "$array" "${states[@]}"
written=$(names_in "$display" | awk -F. -v a="$slow_first" -v b="$slow_last" '/^frame\./ && $2 >= a && $2 <= b' | wc -l)
((written < slow_last - slow_first + 1)) || fail "task $slow_task ended before it was cancelled"
left=$(names_in "$display" | grep -v -x 'frame\.[0-9]*\.exr' || true)
[[ -z "$left" ]] || fail "the cancelled task left behind: $left"
rerun=$(export_for_jobs && sbatch --parsable --array="$slow_task" preview-chunks.sh)
wait_until 120 "the resubmitted task ends" jobs_done
expect_tasks "$rerun" COMPLETED
only_files "$display" $(seq -f 'frame.%g.exr' "$first" "$last")
blank_capdates "$display"/*.exr "$work/whole-range"/*.exr
diff -r "$display" "$work/whole-range" >/dev/null ||
    fail "the array job's OpenEXR files differ from one run over the whole range"
say "OpenEXR: task $slow_task cancelled after $written of $((slow_last - slow_first + 1)) frames" \
    "and run again; the same files as one run, and nothing else"

# Every task that ran to the end: bound to one CPU, and within the threads huecast needs for it.
census_failed=0
for entry in "${completed_tasks[@]}"; do
    id=${entry%%:*} label="task ${entry#*:} (job $id)"
    cpus=$(cut -f2 "$work/census/$id.cpus" 2>/dev/null || true)
    [[ "$cpus" =~ ^[0-9]+$ ]] || fail "$label ran on CPUs '$cpus', not one CPU"
    threads=$work/census/$id.threads
    [[ -s "$threads" ]] || fail "$label: huecast left no thread census"
    read -r name _ peak <"$threads"
    [[ "$name" == huecast && "$peak" =~ ^[0-9]+$ && $(wc -l <"$threads") -eq 1 ]] ||
        fail "$label: unexpected census $(cat "$threads")"
    echo "test-farm: $label on CPU $cpus: at most $peak threads" \
         "(node claims $claimed_processors processors, limit $thread_limit)"
    ((peak <= thread_limit)) || census_failed=1
done
((census_failed == 0)) ||
    fail "a task given one CPU had more than $thread_limit threads alive at once"
say "every task kept to its one CPU and at most $thread_limit threads"
