#!/usr/bin/env bash
# Builds the libraries of the web build for wasm, from Debian's source packages of the versions the
# desktop build uses, once, into a cache folder that later builds reuse.
#   scripts/web-deps.sh            prints the prefix (building it first if it isn't there)
# QB_WEB_DEPS overrides the cache folder; JOBS the build's parallelism.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache_home=${XDG_CACHE_HOME:-${HOME:+$HOME/.cache}}
# Without a home (some CI runners) the cache stays in the tree, beside the builds.
cache=${QB_WEB_DEPS:-${cache_home:+$cache_home/quenbrook/web-deps}}
cache=${cache:-$here/../build-web-deps}
jobs=${JOBS:-$(nproc)}
# Debian's emscripten is written for Debian's python; a python3 found first on PATH (a version
# manager's shim) costs a tenth of a second a call, and a build makes thousands of calls.
[[ -z "${EMSDK_PYTHON:-}" && -x /usr/bin/python3 ]] && export EMSDK_PYTHON=/usr/bin/python3

# Source package of each library, named by the -dev package the desktop build links.
dev_packages=(zlib1g-dev libpng-dev libdeflate-dev libfreetype-dev libsdl2-dev libsdl2-ttf-dev
    libsdl2-mixer-dev libpugixml-dev nlohmann-json3-dev)

source_of() { dpkg-query -W -f='${source:Package}=${source:Version}' "$1"; }

sources=()
for dev in "${dev_packages[@]}"; do sources+=("$(source_of "$dev")"); done
# Raise when a change below changes what is built: it is part of the cache key.
recipe=2
# The cache key: the sources' versions, the compiler and the recipe.
key=$( (printf '%s\n' "${sources[@]}"; emcc --version 2>/dev/null | sed -n 1p; echo "$recipe") |
    sha256sum | cut -c1-16)
prefix="$cache/$key"
print_if_built() {
    if [[ -f "$prefix/.done" ]]; then
        echo "$prefix"
        exit 0
    fi
}
print_if_built
# Two builds for one key at once (two trees on one machine): the second waits for the first.
mkdir -p "$cache"
exec 9>"$cache/.lock-$key"
flock 9
print_if_built

log() { echo "web-deps: $*" >&2; }
work="$cache/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts" \
    "$work/src" "$prefix"

# A private apt: its own source list, lists and cache; the machine's configuration is left alone.
python3 "$here/web-sources.py" >"$work/apt/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$work/apt/sources.list" -o "Dir::Etc::SourceParts=$work/apt/parts"
    -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=root")
log "fetching ${sources[*]}"
apt-get "${apt_opts[@]}" -qq update >&2
fetch() {
    # The exact version if the mirror still has it, else the newest it has of the same upstream
    # release (a mirror may list a revision it no longer serves).
    local name=${1%%=*} version=${1#*=}
    local upstream=${version#*:}
    upstream=${upstream%-*}
    local candidates
    candidates=$(apt-cache "${apt_opts[@]}" showsrc "$name" | awk '/^Version:/ {print $2}' | sort -rV)
    for v in "$version" $(grep -F -- "$upstream" <<<"$candidates") $candidates; do
        (cd "$work/src" && apt-get "${apt_opts[@]}" -qq source "$name=$v" >/dev/null 2>&1) && return 0
    done
    log "no source of $name could be fetched"
    exit 1
}
for src in "${sources[@]}"; do fetch "$src"; done

srcdir() { find "$work/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -1; }

export EM_CACHE=${EM_CACHE:-}
[[ -z "$EM_CACHE" ]] && unset EM_CACHE
try_compile_vars="CMAKE_C_COMPILER_VERSION;CMAKE_CXX_COMPILER_VERSION;EMSCRIPTEN_VERSION"
cmake_lib() {
    local name=$1 dir=$2
    shift 2
    log "building $name"
    # The toolchain file asks emcc its version again in every configure check unless the checks
    # are handed the answer: SDL's 160 checks took twice as long.
    emcmake cmake -S "$dir" -B "$work/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TRY_COMPILE_PLATFORM_VARIABLES="$try_compile_vars" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.log" 2>&1 ||
        { tail -30 "$work/$name.log" >&2; exit 1; }
    cmake --build "$work/build/$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
        cmake --install "$work/build/$name" >>"$work/$name.log" 2>&1 ||
        { tail -30 "$work/$name.log" >&2; exit 1; }
}

# Debian's zlib source drops the files its CMake rules name for Windows: its own configure it is.
zlib_lib() {
    log "building zlib"
    (cd "$(srcdir zlib)" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" &&
        emmake make -j "$jobs" libz.a && emmake make install) >"$work/zlib.log" 2>&1 ||
        { tail -30 "$work/zlib.log" >&2; exit 1; }
}
# libdeflate of this release builds with a plain Makefile; only the static library is wanted.
libdeflate_lib() {
    log "building libdeflate"
    (cd "$(srcdir libdeflate)" && emmake make -j "$jobs" CC=emcc AR=emar CFLAGS=-O2 libdeflate.a &&
        mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" && cp libdeflate.a "$prefix/lib/" &&
        cp libdeflate.h "$prefix/include/" &&
        sed -e "s|@PREFIX@|$prefix|" -e "s|@LIBDIR@|$prefix/lib|" -e "s|@INCDIR@|$prefix/include|" \
            -e "s|@VERSION@|${sources[2]##*=}|" libdeflate.pc.in >"$prefix/lib/pkgconfig/libdeflate.pc") \
        >"$work/libdeflate.log" 2>&1 || { tail -30 "$work/libdeflate.log" >&2; exit 1; }
}
pictures_and_fonts() {
    zlib_lib
    cmake_lib libpng "$(srcdir libpng1.6)" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_ROOT="$prefix"
    cmake_lib freetype "$(srcdir freetype)" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DZLIB_ROOT="$prefix"
}
# The game asks SDL for video, events and audio only.
sdl() {
    cmake_lib sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
        -DSDL_THREADS=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF \
        -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_FILESYSTEM=OFF
}
readers() {
    libdeflate_lib
    cmake_lib pugixml "$(srcdir pugixml)" -DPUGIXML_BUILD_TESTS=OFF
    cmake_lib nlohmann_json "$(srcdir nlohmann-json3)" -DJSON_BuildTests=OFF -DJSON_Install=ON
}
sdl_ttf() {
    cmake_lib sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
        -DSDL2TTF_SAMPLES=OFF -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" \
        -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
}
sdl_mixer() {
    cmake_lib sdl2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
        -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_OGG=OFF
}
# Configuring is one long serial chain of checks per library: independent ones side by side.
side_by_side() {
    local pids=() failed=0
    for step in "$@"; do
        "$step" &
        pids+=($!)
    done
    for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
    ((failed == 0)) || exit 1
}
side_by_side sdl pictures_and_fonts readers
side_by_side sdl_ttf sdl_mixer

# Their CMake rules write no pkg-config file for this platform; the game's build looks them up so.
for lib in SDL2_ttf SDL2_mixer; do
    requires=sdl2
    [[ $lib == SDL2_ttf ]] && requires="sdl2 freetype2"
    cat >"$prefix/lib/pkgconfig/$lib.pc" <<PC
prefix=$prefix
Name: $lib
Description: $lib for the web build
Version: 2
Requires: $requires
Libs: -L\${prefix}/lib -l$lib
Cflags: -I\${prefix}/include/SDL2
PC
done
touch "$prefix/.done"
rm -rf "$work"
log "built into $prefix"
echo "$prefix"
