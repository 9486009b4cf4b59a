#!/usr/bin/env bash
# Builds the fuzzers with clang into BUILD_DIR, runs one of them on its corpus, or runs them all
# for long and sums up what they did.
#   run-fuzzers.sh build BUILD_DIR
#   run-fuzzers.sh run BUILD_DIR NAME SECONDS [PICTURES_DIR]
#   run-fuzzers.sh long BUILD_DIR [SECONDS [PICTURES_DIR]]   (default 600 s each, 4 at a time)
# NAME: plist, skeleton, atlas, png, settings, script or banner. The png fuzzer starts from the
# smallest pictures in PICTURES_DIR (the built assets), as no picture is kept in the sources.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
names=(plist skeleton atlas png settings script banner)
mode="${1:-}"
build="${2:-}"

run_one() {
    local name="$1" seconds="$2" pictures="${3:-}"
    # New inputs go to a scratch corpus in the build folder; the seeds stay untouched.
    local work="$build/corpus/$name"
    mkdir -p "$work" "$build/artifacts"
    local seeds=()
    [[ -d "$here/corpus/$name" ]] && seeds+=("$here/corpus/$name")
    if [[ "$name" == png && -d "$pictures" ]]; then
        mkdir -p "$build/seeds/png"
        # awk reads to the end: head would leave sort writing into a closed pipe.
        find "$pictures" -maxdepth 1 -name '*.png' -size -6k | sort | awk 'NR <= 24' |
            xargs -r cp -t "$build/seeds/png"
        seeds+=("$build/seeds/png")
    fi
    "$build/fuzz_$name" "$work" "${seeds[@]}" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name-" 2>&1
}

case "$mode" in
build)
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build "$build"
    ;;
run)
    run_one "$3" "$4" "${5:-}" | tail -n 20
    exit "${PIPESTATUS[0]}"
    ;;
long)
    seconds="${3:-600}"
    pictures="${4:-}"
    mkdir -p "$build/logs"
    for name in "${names[@]}"; do
        (run_one "$name" "$seconds" "$pictures" >"$build/logs/$name.log" 2>&1; echo $? >"$build/logs/$name.rc") &
        while (($(jobs -rp | wc -l) >= 4)); do wait -n; done
    done
    wait
    printf '%-9s %12s %8s %8s %9s %s\n' fuzzer runs cov features corpus findings
    for name in "${names[@]}"; do
        log="$build/logs/$name.log"
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
        done_line="$(grep -E '^#[0-9]+[[:space:]].* cov: ' "$log" | tail -n 1 || true)"
        cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$done_line")"
        ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$done_line")"
        corp="$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<<"$done_line")"
        findings="$(find "$build/artifacts" -name "$name-*" | wc -l)"
        printf '%-9s %12s %8s %8s %9s %s (exit %s)\n' "$name" "${runs:-?}" "${cov:-?}" \
            "${ft:-?}" "${corp:-?}" "$findings" "$(cat "$build/logs/$name.rc")"
    done
    ;;
*)
    echo "usage: $0 build|run|long BUILD_DIR [NAME SECONDS [PICTURES_DIR]]" >&2
    exit 2
    ;;
esac
