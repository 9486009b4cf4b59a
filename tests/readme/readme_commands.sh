#!/usr/bin/env bash
# Every command line README.md shows (its lines indented four spaces), run as a reader runs them
# from the top of a fresh clone, each checked for what the README says it does. A windowed run
# gets --run-for 2 when it has no end. Those that build or install the tree, or run for minutes,
# are named as not run (the suite tests them elsewhere); an unknown one fails, so that a new
# command comes with its way to be run here.
#   readme_commands.sh SOURCE_DIR BINARY WORK_DIR
set -euo pipefail
source_dir="$1"
binary="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work/build" "$work/data"
# The clone as the commands see it: build/quenbrook is the binary under test.
ln -s "$binary" "$work/build/quenbrook"
for entry in "$source_dir"/*; do
    [[ "$(basename "$entry")" == build* ]] || ln -s "$entry" "$work/$(basename "$entry")"
done
export XDG_DATA_HOME="$work/data" SDL_AUDIODRIVER=dummy
failures=0
fail() {
    echo "FAILED: $1" >&2
    failures=$((failures + 1))
}

# The paths a command's --screenshot, --screenshot-at and --tour write.
expected_outputs() {
    local previous=""
    for word in "$@"; do
        case "$previous" in
        --screenshot) echo "$word" ;;
        --screenshot-at) echo "${word#*:}" ;;
        --tour) echo "$word/index.html" && echo "$word/contact-sheet.png" ;;
        esac
        previous="$word"
    done
}

run_game() {
    local line="$1"
    local -a words
    read -r -a words <<<"$line"
    local -a args=("${words[@]:1}")
    local windowed=1
    for word in "${args[@]}"; do
        [[ "$word" == --headless || "$word" == --tour || "$word" == --help ]] && windowed=""
    done
    if [[ -n "$windowed" ]]; then
        if [[ -z "${DISPLAY:-}" ]]; then
            echo "not run (no display): $line"
            return
        fi
        [[ " ${args[*]} " == *" --run-for "* ]] || args+=(--run-for 2)
    fi
    local outputs
    outputs="$(expected_outputs "${args[@]}")"
    (cd "$work" && rm -rf $outputs)
    if ! (cd "$work" && ./build/quenbrook "${args[@]}" >"$work/out" 2>"$work/err"); then
        fail "$line: exit code not 0: $(head -c 300 "$work/err")"
        return
    fi
    # A start prints nothing on stderr unless something is wrong.
    [[ -s "$work/err" ]] && fail "$line printed on stderr: $(head -c 300 "$work/err")"
    for path in $outputs; do
        [[ -s "$work/$path" ]] || fail "$line did not write $path"
    done
    [[ " ${args[*]} " == *" --trace "* ]] && ! grep -q ' scene Main_Screen$' "$work/out" &&
        fail "$line traced no title screen"
    [[ " ${args[*]} " == *" --help "* ]] && ! grep -q '^usage: quenbrook' "$work/out" &&
        fail "$line printed no usage"
    echo "ran: $line"
}

run_script() {
    local line="$1"
    # The long scripts build their tool in build-test/ first: only where the suite built it.
    if [[ ! -x "$source_dir/build-test/tests/e2e/qb_random_play" ]]; then
        echo "not run (no build-test/ beside the sources): $line"
        return
    fi
    if ! (cd "$source_dir" && $line >"$work/out" 2>"$work/err"); then
        fail "$line: exit code not 0: $(tail -c 300 "$work/err")"
        return
    fi
    grep -q '^random play: .* 0 problems$' "$work/out" || fail "$line: $(tail -n 3 "$work/out")"
    echo "ran: $line"
}

commands=0
while IFS= read -r code; do
    # Without its comment; "a && b" is two commands.
    code="$(sed -E 's/[[:space:]]+#[[:space:]].*$//' <<<"$code")"
    while [[ -n "$code" ]]; do
        line="${code%% && *}"
        [[ "$line" == "$code" ]] && code="" || code="${code#* && }"
        commands=$((commands + 1))
        case "$line" in
        ./build/quenbrook*) run_game "$line" ;;
        scripts/random-play.sh*) run_script "$line" ;;
        ./run* | ./test | cmake\ *) echo "not run (builds or installs the tree): $line" ;;
        scripts/asset-sweep.sh* | fuzz/*) echo "not run (runs for minutes): $line" ;;
        bench/*) echo "not run (a benchmark, run by hand): $line" ;;
        *) fail "no way to run this README command here: $line" ;;
        esac
    done
done < <(sed -n 's/^    \([^ ].*\)$/\1/p' "$source_dir/README.md")

((commands > 0)) || fail "no command lines found in README.md"
exit $((failures > 0))
