#!/bin/bash
# Windowed speed under Xvfb with Mesa's software GL (llvmpipe): a bare SDL window copying one
# opaque full-window picture per frame, and the heaviest moment of every level and of the run,
# at three window sizes and 1, 2 and all rasterizer threads (LP_NUM_THREADS). Prints per row the
# median frame ms (median of RUNS runs, with their spread), the ratio to the bare window at the
# same size and threads, and the game seconds per wall second. A scene is measured as a player
# gets it (drawn smaller while frames run long: the scale column is the drawn width's share) and,
# in a window larger than the design size, again with every frame drawn at the window's size.
# Each of the RUNS rounds runs every item of a size and thread count once, in turn, so a drift in
# the machine's pace falls on the bare window and the scenes alike.
#
#   bench/window_bench.sh [BUILD]            # default build (Release, as ./run makes it)
#   RUNS=5 BENCH_DISPLAY=:90 bench/window_bench.sh
#   SIZES=1024x768 THREADS="1 2" MOMENTS="level1 run" bench/window_bench.sh
#
# Vsync is off for every row (SDL_RENDER_VSYNC=0): frame times are the work a frame takes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
binary=$build/bench/qb_window_bench
runs=${RUNS:-3}
display=${BENCH_DISPLAY:-:99}
sizes=${SIZES:-1024x768 1920x1080 2560x1440}
threads=${THREADS:-1 2 all}
wanted=${MOMENTS:-level1 level2 level3 level4 level5 run}
[[ -x $binary ]] || { echo "window_bench: no $binary (cmake --build $build)" >&2; exit 2; }

work=$(mktemp -d)
xvfb=
cleanup() {
    if [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null
        wait "$xvfb" 2>/dev/null # the next run may take the same display
    fi
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 2600x1500x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [[ -e /tmp/.X11-unix/X${display#:} ]] && break
    sleep 0.1
done
if ! kill -0 "$xvfb" 2>/dev/null || [[ ! -e /tmp/.X11-unix/X${display#:} ]]; then
    echo "window_bench: Xvfb did not start on $display:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=$display SDL_RENDER_VSYNC=0 LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe

# The run: Level 2's playthrough goes on into it at 45.7; a tap in the sky every 1.5 s jumps.
cp "$here/level2_playthrough.txt" "$work/run.txt"
for ((i = 0; i < 12; i++)); do
    awk -v t="$((46 + i)).5" 'BEGIN { printf "%.3f tap 512 600\n", t }' >>"$work/run.txt"
done

# name, script, game second of the moment, game seconds measured.
moments=(
    "level1 $here/level1_playthrough.txt 30.6 1.5"    # the popup over the lit room, stars
    "level2 $here/level2_playthrough.txt 28.3 1.5"    # the scissors along the bottle
    "level3 $here/level3_playthrough.txt 28.05 0.8"   # beam, rainbow and stars
    "level4 $here/level4_playthrough.txt 37.0 2.0"    # the crank turning, the bulb brightening
    "level5 $here/level5_playthrough.txt 42.2 1.5"    # the popup, bubbles and stars
    "run $work/run.txt 48.0 2.0"                      # the car running and jumping
)

# One run of an item (its qb_window_bench arguments): its result line appended to its file, or
# "failed".
run_once() {
    local file=$1
    shift
    local line
    line=$(timeout 120 "$binary" "$@" 2>/dev/null | grep '^frame_ms_median=' || true)
    echo "${line:-failed}" >>"$file"
}

# "median_ms spread_ms game_per_wall scale" of an item's runs: the runs' median, max - min, the
# slowest clock and the smallest drawing scale (the drawn width over the window's, on average
# over a run); "failed" when a run failed.
summary() {
    local file=$1
    if grep -q '^failed' "$file"; then
        echo "failed"
        return
    fi
    awk '
        {
            for (i = 1; i <= NF; ++i) {
                split($i, kv, "=")
                if (kv[1] == "frame_ms_median") t[NR] = kv[2] + 0
                if (kv[1] == "game_per_wall" && (NR == 1 || kv[2] + 0 < low)) low = kv[2] + 0
                if (kv[1] == "scale" && (NR == 1 || kv[2] + 0 < least)) least = kv[2] + 0
            }
        }
        END {
            n = NR
            for (i = 2; i <= n; ++i)  # insertion sort: mawk has no asort
                for (j = i; j > 1 && t[j - 1] > t[j]; --j) {
                    x = t[j]; t[j] = t[j - 1]; t[j - 1] = x
                }
            printf "%s %.1f %.2f %.2f\n", t[int(n / 2) + 1], t[n] - t[1], low, least
        }' "$file"
}

printf '| size | threads | scene | frame ms (spread) | scale | ratio to bare | game s per wall s '
printf '| full size ms (spread) | full size ratio |\n'
printf '|---|---|---|---|---|---|---|---|---|\n'
for size in $sizes; do
    larger=0
    [[ $size != 1024x768 ]] && larger=1
    for t in $threads; do
        if [[ $t == all ]]; then
            unset LP_NUM_THREADS
            label="all ($(nproc))"
        else
            export LP_NUM_THREADS=$t
            label=$t
        fi
        # Run by run, every item once in turn: the machine's pace drifts over minutes, and each
        # ratio should compare runs made side by side.
        rm -f "$work"/item.*
        for ((r = 0; r < runs; r++)); do
            run_once "$work/item.bare" "$size" bare 2
            for m in "${moments[@]}"; do
                read -r name script at seconds <<<"$m"
                [[ " $wanted " == *" $name "* ]] || continue
                run_once "$work/item.$name" "$size" "$script" "$at" "$seconds"
                # At the design size nothing is drawn smaller: the full size is the same row.
                if ((larger)); then
                    run_once "$work/item.$name.full" "$size" "$script" "$at" "$seconds" full
                fi
            done
        done
        read -r bare bareSpread _ <<<"$(summary "$work/item.bare")"
        printf '| %s | %s | bare window | %.1f (%.1f) | 1.00 | 1.0x | 1.00 | | |\n' "$size" \
            "$label" "$bare" "$bareSpread"
        for m in "${moments[@]}"; do
            read -r name _ <<<"$m"
            [[ " $wanted " == *" $name "* ]] || continue
            read -r ms spread clock scale <<<"$(summary "$work/item.$name")"
            if [[ $ms == failed ]]; then
                printf '| %s | %s | %s | failed | | | | | |\n' "$size" "$label" "$name"
                continue
            fi
            full=$ms fullSpread=$spread
            if ((larger)); then
                read -r full fullSpread _ <<<"$(summary "$work/item.$name.full")"
            fi
            awk -v s="$size" -v l="$label" -v n="$name" -v ms="$ms" -v sp="$spread" \
                -v b="$bare" -v c="$clock" -v sc="$scale" -v f="$full" -v fs="$fullSpread" \
                'BEGIN {
                    printf "| %s | %s | %s | %.1f (%.1f) | %.2f | %.1fx | %.2f", s, l, n, ms, sp,
                        sc, ms / b, c
                    if (f == "failed") printf " | failed | |\n"
                    else printf " | %.1f (%.1f) | %.1fx |\n", f, fs, f / b
                }'
        done
    done
done
