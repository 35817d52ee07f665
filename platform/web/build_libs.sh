#!/usr/bin/env bash
# Builds SDL2, SDL2_image, SDL2_mixer, SDL2_ttf and the libraries under them (zlib, libpng,
# libjpeg-turbo, freetype) for the browser with Debian's emscripten, from Debian's own source
# packages. The result is a prefix (include/, lib/) kept outside the clone, under a name made of
# the source versions, the compiler's version and this script, so a second run with nothing
# changed only prints that prefix. Prints the prefix on stdout; talk goes to stderr.
set -euo pipefail
exec 3>&1 1>&2

cache=${JT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/jobtown-web}
packages=(zlib libpng1.6 libjpeg-turbo freetype libsdl2 libsdl2-image libsdl2-mixer libsdl2-ttf)
jobs=$(nproc)

# A private apt configuration that knows the source packages of the mirror the system already
# uses, without touching the system's own lists.
apt_dir=$cache/apt
mkdir -p "$apt_dir"/{lists/partial,cache/archives/partial,state}
# The Debian 12 mirror that this machine's apt already uses (from its sources, in either format);
# JOBTOWN_DEBIAN_MIRROR names another.
mirror=${JOBTOWN_DEBIAN_MIRROR:-}
for suite in bookworm stable; do
  [ -n "$mirror" ] && break
  mirror=$(apt-get indextargets --format '$(REPO_URI)' "Release: $suite" 2>/dev/null | sed -n 1p)
done
[ -n "$mirror" ] || { echo "web libs: apt's sources name no Debian 12 mirror (set JOBTOWN_DEBIAN_MIRROR)" >&2; exit 1; }
mirror=${mirror%/}
# Only the main suite: a security update's source can vanish from its suite once superseded.
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror bookworm main" \
  >"$apt_dir/sources.list.new"
cat >"$apt_dir/apt.conf" <<CONF
Dir::State "$apt_dir/state";
Dir::State::Lists "$apt_dir/lists";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$apt_dir/cache";
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "/nonexistent";
APT::Sandbox::User "root";
CONF
export APT_CONFIG=$apt_dir/apt.conf
if ! cmp -s "$apt_dir/sources.list.new" "$apt_dir/sources.list" 2>/dev/null ||
   ! ls "$apt_dir"/lists/*Sources* >/dev/null 2>&1; then
  mv "$apt_dir/sources.list.new" "$apt_dir/sources.list"
  echo "web libs: reading the source package lists" >&2
  apt-get update -qq
fi
rm -f "$apt_dir/sources.list.new"

declare -A version
for p in "${packages[@]}"; do
  version[$p]=$(apt-cache showsrc "$p" | awk '/^Version:/ {print $2; exit}')
  [ -n "${version[$p]}" ] || { echo "web libs: no source package $p" >&2; exit 1; }
done

emver=$(em++ --version | sed -n 1p)  # sed reads to the end: no broken pipe under pipefail
key=$( { cat "$0"; echo "$emver"; for p in "${packages[@]}"; do echo "$p=${version[$p]}"; done; } |
       sha256sum | cut -c1-16)
prefix=$cache/libs-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix" >&3
  exit 0
fi

echo "web libs: building into $prefix" >&2
start=$(date +%s)
src=$cache/src
work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$src" "$work" "$prefix"/{include,lib}
cd "$work"  # a stray relative install path lands here, never in the clone

# Fetches (once) and unpacks a source package; prints the unpacked folder.
unpack() {
  local p=$1 v=${version[$1]} d
  d=$src/${p}_${v#*:}
  if [ ! -d "$d" ]; then
    rm -rf "$d.tmp" && mkdir -p "$d.tmp"
    (cd "$d.tmp" && apt-get source -qq "$p=$v" >/dev/null)
    local top
    top=$(find "$d.tmp" -mindepth 1 -maxdepth 1 -type d | sed -n 1p)
    mv "$top" "$d" && rm -rf "$d.tmp"
  fi
  cp -a "$d" "$work/$p"
  echo "$work/$p"
}

# The sysroot's own SDL2 files describe emscripten's downloadable port; the host's headers and
# pkg-config files must never leak in either.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=
export NODE_PATH=/usr/share/nodejs
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_C_FLAGS=-Os -DCMAKE_POLICY_DEFAULT_CMP0074=NEW)

build_cmake() {  # name source-dir [cmake options...]
  local name=$1 dir=$2
  shift 2
  local log=$work/$name.log t0=$SECONDS
  if ! { emcmake cmake -S "$dir" -B "$work/$name-build" "${cmake_common[@]}" "$@" &&
         cmake --build "$work/$name-build" -j "$jobs" && cmake --install "$work/$name-build"; } \
         >"$log" 2>&1; then
    tail -40 "$log" >&2
    echo "web libs: $name failed (log: $log)" >&2
    return 1
  fi
  echo "web libs: $name built in $((SECONDS - t0)) s" >&2
}

zlib() {
  local d t0=$SECONDS
  d=$(unpack zlib)
  # Its CMake build wants a Windows resource file that the Debian tarball drops.
  (cd "$d" && emconfigure ./configure --static --prefix="$prefix" && emmake make -j "$jobs" install) \
    >"$work/zlib.log" 2>&1 || { tail -40 "$work/zlib.log" >&2; return 1; }
  echo "web libs: zlib built in $((SECONDS - t0)) s" >&2
}
zlib_opts=(-DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")

libpng() {
  build_cmake libpng "$(unpack libpng1.6)" "${zlib_opts[@]}" -DPNG_SHARED=OFF -DPNG_STATIC=ON \
    -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_BUILD_ZLIB=OFF -Dld-version-script=OFF
}
libjpeg() {
  # Its configure step measures size_t wrongly under emscripten, and it resolves a relative
  # library folder against the working folder.
  build_cmake libjpeg "$(unpack libjpeg-turbo)" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DSIZE_T=4 -DUNSIGNED_LONG=4 -DCMAKE_INSTALL_LIBDIR="$prefix/lib"
}
freetype() {
  local d
  d=$(unpack freetype)
  # Only the modules the game's fonts need (TrueType and CFF outlines, their hinting, the smooth
  # renderer): the other font formats' drivers never reach the program.
  cat >"$d/include/freetype/config/ftmodule.h" <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF
  # The Adobe glyph list (56 kB) only names the characters of a font that has no Unicode map;
  # every font the game ships has one.
  sed -i 's|^#define FT_CONFIG_OPTION_ADOBE_GLYPH_LIST|/* & */|' "$d/include/freetype/config/ftoption.h"
  build_cmake freetype "$d" "${zlib_opts[@]}" -DFT_REQUIRE_ZLIB=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON
}
sdl2() {
  # Only what the game uses goes into the program: no joysticks (their 65 kB mapping table),
  # haptics, sensors or power, no character set conversion (its tables are bigger still), no
  # YUV video formats and no 16-bit screen's conversion tables (a page's canvas is 32-bit).
  build_cmake sdl2 "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DCMAKE_C_FLAGS="-Os -DSDL_HAVE_YUV=0 -DSDL_HAVE_BLIT_N_RGB565=0" \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DCMAKE_INSTALL_LIBDIR=lib \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_HIDAPI=OFF \
    -DSDL_SYSTEM_ICONV=OFF
}
sdl_opts=(-DSDL2_DIR="$prefix/lib/cmake/SDL2" -DCMAKE_INSTALL_LIBDIR=lib)
sdl2_image() {
  local d
  d=$(unpack libsdl2-image)
  # Without JPEG saving, the loader still takes the address of every libjpeg compression function,
  # which keeps the whole encoder (about 100 kB) in the program: only the decoder's are taken.
  sed -i '/FUNCTION_LOADER(jpeg_\(CreateCompress\|start_compress\|set_quality\|set_defaults\|write_scanlines\|finish_compress\|destroy_compress\),/d' \
    "$d/IMG_jpg.c"
  build_cmake sdl2_image "$d" "${sdl_opts[@]}" "${zlib_opts[@]}" \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON \
    -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF \
    -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_JPG_SAVE=OFF -DSDL2IMAGE_PNG_SAVE=OFF \
    -DPNG_PNG_INCLUDE_DIR="$prefix/include" -DPNG_LIBRARY="$prefix/lib/libpng16.a" \
    -DJPEG_INCLUDE_DIR="$prefix/include" -DJPEG_LIBRARY="$prefix/lib/libjpeg.a"
}
sdl2_mixer() {
  # MP3 through the bundled dr_mp3 (kept in Debian's tarball): every sound of the game is MP3.
  build_cmake sdl2_mixer "$(unpack libsdl2-mixer)" "${sdl_opts[@]}" \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF
}
sdl2_ttf() {
  build_cmake sdl2_ttf "$(unpack libsdl2-ttf)" "${sdl_opts[@]}" "${zlib_opts[@]}" \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF \
    -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a"
}

# SDL2's configure step is the long pole: it runs beside the small libraries.
sdl2 & sdl_pid=$!
{ zlib && libpng && freetype; } & chain_pid=$!
libjpeg
wait $chain_pid
wait $sdl_pid
sdl2_image & a=$!
sdl2_mixer & b=$!
sdl2_ttf
wait $a
wait $b

rm -rf "$work"
touch "$prefix/.complete"
echo "web libs: done in $(($(date +%s) - start)) s" >&2
echo "$prefix" >&3
