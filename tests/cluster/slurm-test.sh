#!/bin/bash
# A grid sweep as a Slurm job array on a one-node cluster started here, its task files merged and
# compared byte for byte with the same sweep run in one process. Needs root (it starts slurmctld
# and slurmd) and Debian's slurm-wlm; stops both daemons and removes its folder however it ends.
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

# Ports of their own, so that a Slurm already on the machine is left alone.
port=$((20000 + $$ % 20000))
mkdir "$dir/state" "$dir/spool" "$dir/rows"
sed -e "s|@DIR@|$dir|g" -e "s|@HOST@|$(hostname -s)|g" -e "s|@CTLD_PORT@|$port|" \
    -e "s|@D_PORT@|$((port + 1))|" -e "s|@CPUS@|$(nproc)|" "$here/slurm.conf.in" > "$dir/slurm.conf"
export SLURM_CONF=$dir/slurm.conf
slurmctld -D -f "$SLURM_CONF" > "$dir/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -f "$SLURM_CONF" > "$dir/slurmd.out" 2>&1 &
pids+=($!)

wait_for() { # SECONDS COMMAND...: until the command succeeds
    local limit=$((SECONDS + $1))
    shift
    until "$@" > /dev/null 2>&1; do
        if ((SECONDS > limit)); then return 1; fi
        sleep 0.5
    done
}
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
echo "slurm-test: $count tasks of array job $job merged into the in-process table byte for byte," \
    "each with its recording, in $((SECONDS - begin)) s"
