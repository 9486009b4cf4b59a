#!/usr/bin/env bash
# Builds the fuzzers with clang into BUILD_DIR, or runs one of them briefly on its corpus.
#   run-fuzzers.sh build BUILD_DIR
#   run-fuzzers.sh run BUILD_DIR NAME SECONDS      (NAME: plist, skeleton or atlas)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mode="$1"
build="$2"

case "$mode" in
build)
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_COMPILER=clang++ >/dev/null
    cmake --build "$build"
    ;;
run)
    name="$3"
    seconds="$4"
    # New inputs go to a scratch corpus in the build folder; the seeds stay untouched.
    work="$build/corpus/$name"
    mkdir -p "$work" "$build/artifacts"
    "$build/fuzz_$name" "$work" "$here/corpus/$name" -max_total_time="$seconds" \
        -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$name-" 2>&1 | tail -n 20
    exit "${PIPESTATUS[0]}"
    ;;
*)
    echo "usage: $0 build|run BUILD_DIR [NAME SECONDS]" >&2
    exit 2
    ;;
esac
