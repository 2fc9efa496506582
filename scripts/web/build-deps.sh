#!/usr/bin/env bash
# Builds the web build's libraries (SDL2, tinyxml2) with Emscripten from Debian's own source
# packages, the same versions as the desktop's -dev packages, and installs them with
# nlohmann-json's headers into one prefix. (The browser draws the texts, decodes the pictures
# and the sounds and mixes them itself: no FreeType, SDL_ttf, SDL_image, libwebp, SDL_mixer or
# SDL's audio.)
#
# The prefix is cached outside the clone, keyed on this recipe, the compiler and the source
# versions, so a second run on the same machine is instant and any change rebuilds.
# Prints the prefix's path on its last line of standard output.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cache_root="${TESSELLON_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/tessellon/web-deps}"
jobs="${TESSELLON_WEB_DEPS_JOBS:-$(nproc)}"

# Source package, and the installed desktop package whose source version is built.
packages=(
  "libsdl2 libsdl2-dev"
  "tinyxml2 libtinyxml2-dev"
)

source_version() {
  dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null
}

versions=""
for entry in "${packages[@]}"; do
  read -r src bin <<<"$entry"
  v="$(source_version "$bin")"
  [ -n "$v" ] || { echo "build-deps: $bin is not installed (run scripts/setup.sh)" >&2; exit 1; }
  versions+="$src=$v "
done
versions+="nlohmann-json3=$(source_version nlohmann-json3-dev)"

key="$( { cat "$0"; emcc --version 2>/dev/null | head -1; echo "$versions"; } | sha256sum | cut -c1-16)"
prefix="$cache_root/$key"
if [ -f "$prefix/.complete" ]; then
  echo "build-deps: cached in $prefix" >&2
  echo "$prefix"
  exit 0
fi

work="$cache_root/work-$key"
rm -rf "$work" "$prefix"
mkdir -p "$work/sources" "$work/apt/lists/partial" "$work/apt/sources.d" "$prefix"
export NODE_PATH=/usr/share/nodejs

# A private deb-src list mirroring the system's own sources, so the system's apt configuration
# stays untouched.
{
  awk '
    /^Types:/ { print "Types: deb-src"; next }
    { print }
  ' /etc/apt/sources.list.d/debian.sources
} >"$work/apt/sources.d/debian-src.sources"
apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$work/apt/sources.d"
          -o "Dir::State::Lists=$work/apt/lists" -o Debug::NoLocking=1)
echo "build-deps: fetching Debian sources ($versions)" >&2
apt-get "${apt_opts[@]}" update -qq >&2
(
  cd "$work/sources"
  for entry in "${packages[@]}"; do
    read -r src bin <<<"$entry"
    apt-get "${apt_opts[@]}" source -qq --download-only "$src=$(source_version "$bin")" >&2
    tarball="$(ls "${src}"_*.orig.tar.* | head -1)"
    mkdir -p "$src"
    tar -xf "$tarball" -C "$src" --strip-components=1
  done
) 2>&1 | grep -v 'unsandboxed' >&2 || true

build() {  # build <source dir name> <build type> <cmake options...>
  local src="$1" type="$2"
  shift 2
  echo "build-deps: building $src" >&2
  emcmake cmake -S "$work/sources/$src" -B "$work/build/$src" -G Ninja \
    -DCMAKE_BUILD_TYPE="$type" -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    "$@" >"$work/build-$src.log" 2>&1 || { tail -40 "$work/build-$src.log" >&2; exit 1; }
  ninja -C "$work/build/$src" -j "$jobs" install >>"$work/build-$src.log" 2>&1 ||
    { tail -40 "$work/build-$src.log" >&2; exit 1; }
}

# SDL draws every frame (its blitters): built for speed. The others are built for size. Only
# what the game uses is kept: SDL without audio, joysticks, haptics, sensors, OpenGL, YUV textures, RLE
# and 1-bit, 8-bit and RGB565 blitters, and with its own small text conversion in place of the C
# library's iconv (whose tables for Asian encodings alone are 100 KB).
build libsdl2 Release -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
  -DSDL_AUDIO=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF \
  -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_SYSTEM_ICONV=OFF -DSDL_LOADSO=OFF -DSDL_FILESYSTEM=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF \
  "-DCMAKE_C_FLAGS=-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0 -DSDL_HAVE_BLIT_N_RGB565=0"
build tinyxml2 MinSizeRel -Dtinyxml2_BUILD_TESTING=OFF

# Header-only: copied, because pointing CMake at /usr/share/cmake would add /usr/include
# (the host's glibc headers) to the web build's include path.
mkdir -p "$prefix/include" "$prefix/share/cmake"
cp -r /usr/include/nlohmann "$prefix/include/"
cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

echo "$versions" >"$prefix/.versions"
touch "$prefix/.complete"
rm -rf "$work"
echo "build-deps: installed in $prefix" >&2
echo "$prefix"
