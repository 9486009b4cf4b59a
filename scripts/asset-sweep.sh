#!/usr/bin/env bash
# The whole damaged-asset sweep under the sanitizer build: every asset a tour script asks for
# deleted, emptied, halved and bit-flipped at three places in turn, each time played through every
# script that asks for it, from launch, with screenshots wherever the damaged picture shows. Also
# checks the list of pictures whose absence stops a level, and that every picture asked for gets
# drawn.
#   scripts/asset-sweep.sh [PROCESSES]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/progress.sh
processes="${1:-4}"
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQB_SANITIZE=ON -DQB_TESTS=ON \
    -DQB_WERROR=ON >/dev/null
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
cases=$(cat "$work"/*.out | grep -cE ' (deleted|emptied|halved|bit-flipped[a-z-]*): ' || true)
finished=$(cat "$work"/*.out | grep -c ': reached its goal' || true)
stopped=$(cat "$work"/*.out | grep '^ok ' | grep -c ': stopped on' || true)
wrong=$(cat "$work"/*.out | grep -c '^WRONG' || true)
echo "cases $cases, reached their goal $finished, stopped where a hit area or outline is missing $stopped, wrong $wrong, $seconds s"
echo "stops:"
cat "$work"/*.out | grep '^ok ' | grep ': stopped on' | sort | sed 's/^/  /'
if ((wrong > 0)); then
    echo "wrong:"
    cat "$work"/*.out | grep '^WRONG' | sort | sed 's/^/  /'
fi
if ((status != 0)); then
    echo "--- a process failed:" >&2
    cat "$work"/*.err | grep -v '^main: \|^GameApp: ' | head -n 60 >&2
fi
echo "asset sweep: $cases cases, $wrong wrong, $seconds s"
exit "$status"
