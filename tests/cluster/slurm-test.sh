#!/bin/bash
# A grid sweep as a Slurm job array on a one-node cluster started here, its task files merged and
# compared byte for byte with the same sweep run in one process; then a task stopped by SIGTERM
# as at its time limit, requeued, resumed from its checkpoint and compared the same way. Needs
# root (it starts munged, slurmctld and slurmd) and Debian's slurm-wlm and munge; stops every
# daemon it started and removes its folder however it ends. MOLVEX_SLURM_AUTH=none runs Slurm
# without munge, for a machine where munged cannot run.
set -euo pipefail
sim=$(realpath "${1:?usage: slurm-test.sh MOLVEX_SIM}")
here=$(cd "$(dirname "$0")" && pwd)
dir=$(mktemp -d "${TMPDIR:-/tmp}/molvex-slurm-XXXXXX")
pids=()
stop() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$dir"
}
trap stop EXIT
begin=$SECONDS

# Ports and a munge socket of their own, so that a Slurm or munge already on the machine is left
# alone.
port=$((20000 + $$ % 20000))
mkdir "$dir/state" "$dir/spool" "$dir/rows"
auth=${MOLVEX_SLURM_AUTH:-munge}
case $auth in
munge)
    # munged wants its socket's folders open to everyone and its key readable by itself alone.
    chmod 755 "$dir"
    mkdir -m 755 "$dir/munge"
    mungekey --create --keyfile="$dir/munge/munge.key"
    munged -F --socket="$dir/munge/socket" --key-file="$dir/munge/munge.key" --log-file="$dir/munge/munged.log" \
        --pid-file="$dir/munge/munged.pid" --seed-file="$dir/munge/munged.seed" > "$dir/munged.out" 2>&1 &
    pids+=($!)
    ;;
none) ;;
*)
    echo "MOLVEX_SLURM_AUTH is munge or none, not $auth" >&2
    exit 2
    ;;
esac
sed -e "s|@DIR@|$dir|g" -e "s|@HOST@|$(hostname -s)|g" -e "s|@CTLD_PORT@|$port|" \
    -e "s|@D_PORT@|$((port + 1))|" -e "s|@CPUS@|$(nproc)|" "$here/slurm.conf.in" > "$dir/slurm.conf"
if [[ $auth == munge ]]; then
    sed -i -e "s|^AuthType=.*|AuthType=auth/munge\nAuthInfo=socket=$dir/munge/socket|" \
        -e "s|^CredType=.*|CredType=cred/munge|" "$dir/slurm.conf"
fi
export SLURM_CONF=$dir/slurm.conf
wait_for() { # SECONDS COMMAND...: until the command succeeds
    local limit=$((SECONDS + $1))
    shift
    until "$@" > /dev/null 2>&1; do
        if ((SECONDS > limit)); then return 1; fi
        sleep 0.2
    done
}
if [[ $auth == munge ]] && ! wait_for 10 sh -c "munge -S '$dir/munge/socket' -n | unmunge -S '$dir/munge/socket'"; then
    echo "munged did not come up:" >&2
    cat "$dir/munged.out" >&2 || true
    exit 1
fi
slurmctld -D -f "$SLURM_CONF" > "$dir/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" > "$dir/slurmd.out" 2>&1 &
pids+=($!)

if ! wait_for 30 sh -c 'sinfo -h -o %t | grep -qx idle'; then
    echo "the node did not come up:" >&2
    cat "$dir/slurmctld.log" "$dir/slurmd.log" >&2 || true
    exit 1
fi

args=(--sweep StartEk=0.5:2:3 --sweep R0=3e-8:4e-8:2 --repeat 2 --iterations 500 --average 0.5 --seed 7)
count=$("$sim" "${args[@]}" --count)
quoted=$(printf '%q ' "$sim" "${args[@]}")
job=$(sbatch --parsable --array=0-$((count - 1)) -D "$dir" -o /dev/null \
    --wrap "$quoted --task \$SLURM_ARRAY_TASK_ID --csv run-{task}.csv > rows/row-\$SLURM_ARRAY_TASK_ID.csv")
if ! wait_for 150 sh -c "! squeue -h -j $job | grep -q ."; then
    echo "the array job $job did not finish" >&2
    exit 1
fi
"$sim" --merge "$dir"/rows/row-*.csv > "$dir/merged.csv"
"$sim" "${args[@]}" > "$dir/whole.csv"
cmp "$dir/merged.csv" "$dir/whole.csv"
for ((task = 0; task < count; ++task)); do test -s "$dir/run-$task.csv"; done

# A task stopped as at its time limit: SIGTERM to the task, which saves its checkpoint and ends;
# requeued, the same script finds the checkpoint and goes on from it.
long=(--sweep StartEk=1:2:2 --iterations 30000 --average 0.5 --seed 3 --columns keys)
cat > "$dir/long-task.sh" <<END
#!/bin/bash
task=\$SLURM_ARRAY_TASK_ID
resume=()
if [ -e long-\$task.checkpoint ]; then
    resume=(--resume 'long-{task}.checkpoint')
    echo "resumed after \$(sed -n 's/^Done //p' long-\$task.checkpoint) iterations" >> long-\$task.err
fi
$(printf '%q ' "$sim" "${long[@]}") --task \$task --csv 'long-{task}.csv' --every 50 \\
    --save 'long-{task}.checkpoint' "\${resume[@]}" > rows/long-\$task.csv 2>> long-\$task.err
END
long_job=$(sbatch --parsable --requeue --array=0-1 -D "$dir" -o /dev/null "$dir/long-task.sh")
if ! wait_for 60 test -s "$dir/long-1.csv.part"; then
    echo "task 1 of job $long_job did not start" >&2
    exit 1
fi
sleep 1
scancel --full --signal=TERM "${long_job}_1"
if ! wait_for 60 sh -c "head -1 '$dir/long-1.checkpoint' | grep -qx 'Molvex task checkpoint 1'"; then
    echo "task 1 of job $long_job wrote no checkpoint:" >&2
    cat "$dir/long-1.err" >&2 || true
    exit 1
fi
stopped=$(sed -n 's/^Done //p' "$dir/long-1.checkpoint")
if ! wait_for 60 sh -c "squeue -h -j ${long_job}_1 -t R | grep -q . && exit 1 || exit 0"; then
    echo "task 1 of job $long_job did not end" >&2
    exit 1
fi
scontrol requeue "${long_job}_1"
# A requeued job waits two minutes before it is eligible again; this one need not.
scontrol update JobId="${long_job}_1" StartTime=now
if ! wait_for 40 sh -c "! squeue -h -j $long_job | grep -q ."; then
    echo "the requeued job $long_job did not finish:" >&2
    scontrol show job "$long_job" >&2 || true
    cat "$dir/long-1.err" >&2 || true
    exit 1
fi
grep -q 'continues it from the checkpoint' "$dir/long-1.err"
grep -qx "resumed after $stopped iterations" "$dir/long-1.err"
"$sim" --merge "$dir"/rows/long-*.csv > "$dir/long-merged.csv"
"$sim" "${long[@]}" > "$dir/long-whole.csv"
cmp "$dir/long-merged.csv" "$dir/long-whole.csv"
test -s "$dir/long-1.csv"
test ! -e "$dir/long-1.csv.part"
echo "slurm-test ($auth): $count tasks of array job $job merged into the in-process table byte for byte," \
    "each with its recording; task 1 of job $long_job stopped by SIGTERM after $stopped of 30000 iterations," \
    "requeued and resumed from its checkpoint, merged byte for byte too; in $((SECONDS - begin)) s"
