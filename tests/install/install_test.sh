#!/usr/bin/env bash
# cmake --install into a fresh prefix, then the game as someone who installed it finds it:
# its files in the usual places, its assets found without --assets, and (with a display) its
# window showing the game's icon.
#   install_test.sh CMAKE BUILD_DIR WORK_DIR MANIFEST
set -euo pipefail
source "$(dirname "$0")/../support/game_window.sh"
cmake="$1"
build="$2"
work="$3"
manifest="$4"
rm -rf "$work"
mkdir -p "$work"
prefix="$work/prefix"
fail() {
    echo "$*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"

for file in bin/quenbrook share/applications/quenbrook.desktop \
    share/icons/hicolor/48x48/apps/quenbrook.png share/icons/hicolor/128x128/apps/quenbrook.png \
    share/icons/hicolor/256x256/apps/quenbrook.png share/icons/hicolor/scalable/apps/quenbrook.svg \
    share/quenbrook/BD_Cartoon_Shout_LICENSE.txt; do
    [[ -s "$prefix/$file" ]] || fail "not installed: $file"
done
[[ -x "$prefix/bin/quenbrook" ]] || fail "bin/quenbrook is not executable"
while IFS= read -r name; do
    [[ -z "$name" ]] && continue
    [[ -f "$prefix/share/quenbrook/$name" ]] || fail "asset not installed: $name"
done <"$manifest"

entry="$prefix/share/applications/quenbrook.desktop"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$entry" || fail "the desktop entry does not validate"
fi
icon="$(sed -n 's/^Icon=//p' "$entry")"
[[ -f "$prefix/share/icons/hicolor/256x256/apps/$icon.png" ]] || fail "no icon named $icon"
program="$(sed -n 's/^Exec=//p' "$entry")"
[[ -x "$prefix/bin/$program" ]] || fail "the entry starts $program, which is not in bin/"

# Started from elsewhere, without --assets: the loading screen, then the title, nothing missing.
cd "$work"
"$prefix/bin/quenbrook" --headless --run-for 8 --trace --verbose --data "$work/data" \
    >"$work/trace.txt" 2>"$work/log.txt" || fail "the headless run failed: $(cat "$work/log.txt")"
grep -q ' scene Main_Screen$' "$work/trace.txt" || fail "no title screen: $(cat "$work/trace.txt")"
if grep -q 'cannot load' "$work/log.txt"; then
    fail "assets missing: $(grep 'cannot load' "$work/log.txt")"
fi

if [[ -n "${DISPLAY:-}" ]] && command -v xdotool >/dev/null && command -v xprop >/dev/null; then
    "$prefix/bin/quenbrook" --run-for 2 --mute --data "$work/window-data" \
        >/dev/null 2>"$work/window-log.txt" &
    game=$!
    window="$(game_window)"
    shown="$(xprop -id "${window:-0}" -notype -f _NET_WM_ICON 32c _NET_WM_ICON 2>&1 | head -c 80 || true)"
    wait "$game" || fail "the windowed run failed: $(cat "$work/window-log.txt")"
    [[ "$shown" == "_NET_WM_ICON = 256, 256,"* ]] || fail "the window shows no game icon: $shown"
else
    echo "no display: the window's icon is not checked"
fi

# And the folder it read is the installed one: a picture taken out of it is missed.
rm "$prefix/share/quenbrook/MS_TL_24.png"
"$prefix/bin/quenbrook" --headless --run-for 0.1 --data "$work/data" --log "$work/log.txt" >/dev/null
grep -q 'cannot load picture MS_TL_24.png' "$work/log.txt" ||
    fail "the installed binary did not read share/quenbrook"

# The uninstall target takes back every file the install put in place.
"$cmake" --build "$build" --target uninstall >"$work/uninstall.log" ||
    fail "uninstall failed: $(cat "$work/uninstall.log")"
left="$(find "$prefix" -type f)"
[[ -z "$left" ]] || fail "left after uninstall: $left"
[[ ! -e "$prefix/share/quenbrook" ]] || fail "share/quenbrook is still there after uninstall"
echo "installed, started and uninstalled in $prefix"
