#!/usr/bin/env bash
# Builds the web version into a folder (default build-web/): quenbrook.html (also index.html),
# its script, its wasm, the packed assets (quenbrook.data) and links.json.
#   scripts/web-build.sh [OUT] [NATIVE]
# The assets come from a desktop build (NATIVE, default build/), built here if needed; the
# libraries from scripts/web-deps.sh. JOBS sets the parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-web}
native=${2:-$root/build}
jobs=${JOBS:-$(nproc)}
cd "$root"

if ! command -v emcmake >/dev/null; then
    echo "web build: emcmake not found (Debian's emscripten package)" >&2
    exit 1
fi
prefix=$(scripts/web-deps.sh)
# Debian's emscripten runs on Debian's python (not a version manager's slower shim) and its
# JavaScript tools with Debian's node modules.
[[ -z "${EMSDK_PYTHON:-}" && -x /usr/bin/python3 ]] && export EMSDK_PYTHON=/usr/bin/python3
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

# Only the assets of the desktop build are needed: the tools that make them run natively.
# QB_WEB_ASSETS names a folder of built assets to take as they are.
assets=${QB_WEB_ASSETS:-}
if [[ -z "$assets" ]]; then
    if [[ ! -f "$native/CMakeCache.txt" ]]; then
        cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    fi
    cmake --build "$native" -j "$jobs" --target quenbrook_assets >/dev/null
    assets=$native/assets
fi

export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
emcmake cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DQB_WEB_ASSET_DIR="$(cd "$assets" && pwd)" >/dev/null
cmake --build "$out" -j "$jobs"
