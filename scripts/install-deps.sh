#!/usr/bin/env bash
# Installs the missing Debian packages: "play" those building and playing need, "web" those and
# the web build's, "test" all of them and what the tests need on top. Says what it installs in
# one line first.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
what=${1:-test}
case "$what" in
play) lists=("$here/debian-packages-play.txt") ;;
web) lists=("$here/debian-packages-play.txt" "$here/debian-packages-web.txt") ;;
test) lists=("$here/debian-packages-play.txt" "$here/debian-packages-web.txt" "$here/debian-packages.txt") ;;
*)
    echo "usage: scripts/install-deps.sh play|web|test" >&2
    exit 2
    ;;
esac
wanted=()
while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] && continue
    wanted+=("$pkg")
done < <(cat "${lists[@]}")
if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "scripts/install-deps.sh expects Debian or Ubuntu (apt-get); install these yourself: ${wanted[*]}" >&2
    exit 0
fi
missing=()
for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
echo "Installing the Debian packages needed to ${what} (expects Debian or Ubuntu${sudo:+, asks for sudo}): ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq "${missing[@]}" </dev/null
