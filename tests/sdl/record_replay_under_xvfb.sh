#!/usr/bin/env bash
# A windowed session under a virtual display, played by a real pointer and keyboard (xdotool)
# and by a script, recorded with --record. The headless replay of the recording, with the seed
# it names, must print the same trace. Run inside xvfb-run.
#   record_replay_under_xvfb.sh BINARY WORK_DIR
set -euo pipefail
source "$(dirname "$0")/../support/game_window.sh"
binary="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"

# The back key on the title screen comes from the script: a scripted window answers the host's
# exit question "stay" by itself instead of waiting for a person.
printf '9.5 key 6\n' >"$work/script.txt"
"$binary" --window 1024x768 --run-for 12 --trace=all --mute --data "$work/window-data" \
    --input "$work/script.txt" \
    --record "$work/recorded.txt" >"$work/window-trace.txt" 2>"$work/window-log.txt" &
game=$!

window="$(game_window)"
if [[ -z "$window" ]]; then
    echo "no game window appeared" >&2
    kill "$game" 2>/dev/null || true
    exit 1
fi
# Clicks, a drag and keys while the loading screen runs (it takes them and does nothing), then
# Play on the title screen after the script's back key, going by the game's own clock (every
# step traces the banner height with --trace=all), however slowly the machine runs it.
xdotool mousemove --window "$window" 500 400 click 1
xdotool mousemove --window "$window" 100 100 mousedown 1 mousemove --window "$window" 300 200 \
    mouseup 1
xdotool key --window "$window" Escape
until awk 'END { exit !($1 >= 9.7) }' "$work/window-trace.txt"; do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
done
xdotool mousemove --window "$window" 275 587 click 1
wait "$game"

grep -q ' host popup1 stay$' "$work/window-trace.txt" || {
    echo "the scripted window did not answer its exit question" >&2
    exit 1
}
grep -q ' down 275 181$' "$work/recorded.txt" || {
    echo "the click on Play is not in the recording:" >&2
    cat "$work/recorded.txt" >&2
    exit 1
}
seed="$(sed -n 's/^# seed \([0-9]*\)$/\1/p' "$work/recorded.txt")"
"$binary" --headless --run-for 12 --trace=all --seed "$seed" --data "$work/replay-data" \
    --input "$work/recorded.txt" >"$work/replay-trace.txt" 2>"$work/replay-log.txt"
if ! diff -u "$work/window-trace.txt" "$work/replay-trace.txt"; then
    echo "the headless replay traced something else" >&2
    exit 1
fi
if [[ "$(grep -c ' scene loading_add$' "$work/replay-trace.txt")" != 2 ]]; then
    echo "Play on the title screen did not lead to the loading screen" >&2
    exit 1
fi
