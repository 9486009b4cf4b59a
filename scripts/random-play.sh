#!/usr/bin/env bash
# The random player's long batch under the sanitizer build: 1,000,000 events by default, spread
# over parallel processes, then the figures summed.
#   scripts/random-play.sh [--start SCREEN] [TOTAL_EVENTS [PROCESSES [EVENTS_PER_RUN]]]
# --start Level_1 ... Level_5 or Run_And_Jump starts every run inside that screen.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/progress.sh
start=()
if [[ "${1:-}" == --start ]]; then
    start=("$2")
    shift 2
fi
total="${1:-1000000}"
processes="${2:-4}"
per_run="${3:-500}"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQB_SANITIZE=ON -DQB_TESTS=ON \
    -DQB_WERROR=ON >/dev/null
cmake --build build-test --target qb_random_play
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
share=$(((total + processes - 1) / processes))
started=$(date +%s)
for ((p = 0; p < processes; ++p)); do
    # Seeds of different processes never meet: each has a range of a million.
    build-test/tests/e2e/qb_random_play $((1000000 * (p + 1))) "$per_run" "$share" "${start[@]}" \
        >"$work/$p.out" 2>"$work/$p.err" &
done
# Each process prints "progress EVENTS" after every run.
play_counts() {
    echo "$(awk '$1 == "progress" { last[FILENAME] = $2 } END { for (f in last) sum += last[f]; print sum + 0 }' \
        "$work"/*.out 2>/dev/null) $total"
}
progress_watch play_counts events "$started"
status=0
for job in $(jobs -p); do wait "$job" || status=1; done
seconds=$(($(date +%s) - started))
cat "$work"/*.out | awk -v seconds="$seconds" '
    $1 == "runs" || $1 == "events" || $1 == "steps" { sum[$1] += $2; next }
    $1 == "scene" || $1 == "overlay" || $1 == "finished" { count[$1 " " $2] += $3; next }
    $1 == "closure" { if ($3 > longest[$2]) longest[$2] = $3; next }
    $1 == "problem" { problems[++n] = $0; next }
    END {
        printf "runs %d, events %d, steps %d (%.1f h of game time), %d s of wall time\n",
            sum["runs"], sum["events"], sum["steps"], sum["steps"] / 60 / 3600, seconds
        for (k in count) printf "%s %d\n", k, count[k]
        for (k in longest) printf "longest input closure begun on %s: %.3f s\n", k, longest[k]
        printf "problems %d\n", n
        for (i = 1; i <= n && i <= 30; ++i) print problems[i]
    }' | sort
# A broken rule is listed with the problems above ("qb_random_play SEED 500 1" plays that run
# again); anything else a process said is shown here.
if grep -qv '^main: \|^GameApp: ' "$work"/*.err 2>/dev/null; then
    echo "--- the processes said:" >&2
    cat "$work"/*.err | grep -v '^main: \|^GameApp: ' | head -n 60 >&2
fi
awk -v seconds="$seconds" '$1 == "events" { events += $2 } $1 == "problem" { problems++ }
    END { printf "random play: %d events in %d s (%.0f events/s), %d problems\n",
        events, seconds, (seconds > 0 ? events / seconds : events), problems }' "$work"/*.out
exit "$status"
