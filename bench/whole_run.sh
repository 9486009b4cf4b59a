#!/bin/bash
# A whole Level 1 run headless (32 game seconds, bench/level1_playthrough.txt), wall time of the
# whole process: once plain, once with five screenshots in five scenes (title, level list, room,
# board, popup). Prints the median of RUNS runs and how many times faster than real time.
#
#   bench/whole_run.sh [BINARY] [RUNS]          # default build/quenbrook, 21 runs
#   CORES=0,1 bench/whole_run.sh                # on two cores (taskset)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-$here/../build/quenbrook}
runs=${2:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pin=()
[[ -n "${CORES:-}" ]] && pin=(taskset -c "$CORES")
shots=()
for at in 8:title 12:level_list 16:room 24:board 31.5:popup; do
    shots+=(--screenshot-at "${at%%:*}:$work/${at#*:}.png")
done

# Median wall milliseconds of `runs` runs of the binary with the given arguments.
median_ms() {
    local times=()
    for ((i = 0; i < runs; i++)); do
        local start end
        start=$(date +%s%N)
        "${pin[@]}" "$binary" --headless --run-for 32 --input "$here/level1_playthrough.txt" \
            --data "$work/data" "$@" >/dev/null 2>&1
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$((runs / 2 + 1))p"
}

report() {
    local micros=$1
    awk -v us="$micros" -v what="$2" \
        'BEGIN { printf "%-22s %7.1f ms  %5.0fx real time\n", what, us / 1000, 32e6 / us }'
}

report "$(median_ms)" "level 1"
report "$(median_ms "${shots[@]}")" "level 1, 5 screenshots"
