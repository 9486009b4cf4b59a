#!/usr/bin/env bash
# ./run's banner and the binary's arguments it makes, for a table of command lines: the banner
# names this run's length and picture, --help and a display get none.
#   run_banner_test.sh SOURCE_DIR
set -euo pipefail
source "$1/scripts/run-args.sh"
failures=0
# DISPLAY | arguments | banner | binary's arguments
while IFS='|' read -r display given banner expected; do
    read -r -a words <<<"$given"
    DISPLAY="$display" WAYLAND_DISPLAY="" run_plan "${words[@]}"
    if [[ "$run_banner" != "$banner" || "${run_args[*]}" != "$expected" ]]; then
        echo "FAILED: DISPLAY='$display' ./run $given" >&2
        echo "  banner '$run_banner', expected '$banner'" >&2
        echo "  arguments '${run_args[*]}', expected '$expected'" >&2
        failures=$((failures + 1))
    fi
done <<'CASES'
||No display found: running headless for 10 s, screenshot in build/headless.png|--headless --run-for 10 --screenshot build/headless.png
|--run-for 3 --screenshot build/h3.png|No display found: running headless for 3 s, screenshot in build/h3.png|--headless --run-for 3 --screenshot build/h3.png
|--run-for=4 --trace|No display found: running headless for 4 s, screenshot in build/headless.png|--headless --screenshot build/headless.png --run-for=4 --trace
|--help||--help
|-h||-h
:5|--mute||--mute
CASES
exit $((failures > 0))
