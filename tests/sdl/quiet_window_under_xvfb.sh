#!/usr/bin/env bash
# A windowed start where ALSA finds no device (an empty configuration): the terminal shows the
# one line about it and nothing else, ALSA's own messages included. Run inside xvfb-run.
#   quiet_window_under_xvfb.sh BINARY WORK_DIR
set -euo pipefail
binary="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
: >"$work/alsa.conf"
SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="$work/alsa.conf" \
    "$binary" --run-for 1 --data "$work/data" >"$work/out.txt" 2>"$work/err.txt"
expected="no sound device: playing silently"
if [[ "$(cat "$work/err.txt")" != "$expected" || -s "$work/out.txt" ]]; then
    echo "expected only \"$expected\", got:" >&2
    cat "$work/out.txt" "$work/err.txt" >&2
    exit 1
fi
