#!/usr/bin/env bash
# The whole damaged-asset sweep under the sanitizer build: every asset deleted, emptied, halved
# and bit-flipped at three places in turn, each time Level 1 played from launch with screenshots
# on the way.
#   scripts/asset-sweep.sh [PROCESSES]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/progress.sh
processes="${1:-4}"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQB_SANITIZE=ON -DQB_TESTS=ON >/dev/null
cmake --build build-test --target qb_asset_sweep
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
started=$(date +%s)
status=0
for ((p = 0; p < processes; ++p)); do
    build-test/tests/levels/qb_asset_sweep "$p" "$processes" >"$work/$p.out" 2>"$work/$p.err" &
done
total=$(build-test/tests/levels/qb_asset_sweep count)
sweep_counts() { echo "$(cat "$work"/*.out 2>/dev/null | wc -l) $total"; }
progress_watch sweep_counts cases "$started"
for job in $(jobs -p); do wait "$job" || status=1; done
seconds=$(($(date +%s) - started))
cases=$(cat "$work"/*.out | wc -l)
finished=$(cat "$work"/*.out | grep -c ': finished' || true)
wrong=$(cat "$work"/*.out | grep -c '^WRONG' || true)
echo "cases $cases, finished $finished, stopped where a hit area is missing $((cases - finished - wrong)), wrong $wrong, $seconds s"
echo "stops:"
cat "$work"/*.out | grep -v ': finished' | sort | sed 's/^/  /'
if ((status != 0)); then
    echo "--- a process failed:" >&2
    cat "$work"/*.err | grep -v '^main: \|^GameApp: ' | head -n 60 >&2
fi
echo "asset sweep: $cases cases, $wrong wrong, $seconds s"
exit "$status"
