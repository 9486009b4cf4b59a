#!/usr/bin/env bash
# Fails, naming them, when tracked C++ files are not as clang-format and the repo's .clang-format
# write them. The whole tree takes about a second, so every file is checked: no base to compare
# against is needed, and a fresh clone with only main checks the same as a branch.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
    echo "check-format: clang-format is not installed (scripts/install-deps.sh test)" >&2
    exit 1
fi
mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
# One run over all of them; each misplaced line is a warning naming its file.
if ! report=$(clang-format --dry-run "${files[@]}" 2>&1); then
    echo "$report" >&2
    exit 1
fi
mapfile -t bad < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning: .*\[-Wclang-format-violations\]$/\1/p' \
    <<<"$report" | sort -u)
if ((${#bad[@]} > 0)); then
    echo "check-format: ${#bad[@]} files differ from clang-format's layout; fix with:" >&2
    echo "  clang-format -i ${bad[*]}" >&2
    exit 1
fi
echo "check-format: every tracked C++ file is formatted"
