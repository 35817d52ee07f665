#!/usr/bin/env bash
# Builds the browser version into build-web/web/: the SDL family (cached, see build_libs.sh), the
# game with emscripten, and the asset packs made from the desktop build's asset folder (built
# here first if missing). Talk goes to stderr; prints the site's folder on stdout.
set -euo pipefail
cd "$(dirname "$0")/../.."
exec 3>&1 1>&2
export NODE_PATH=/usr/share/nodejs  # emscripten's optimiser needs Debian's acorn
libs=$(platform/web/build_libs.sh)
if [ ! -d build/JobtownResources/images ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build --target jobtown_assets
fi
# -Oz: the smallest code clang makes (MinSizeRel's own is -Os); -flto: the game's code linked as
# one, so what no caller reaches goes (5 kB of the program, gzipped).
emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DJT_WERROR=ON \
  -DCMAKE_CXX_FLAGS_MINSIZEREL="-Oz -DNDEBUG -flto" -DCMAKE_C_FLAGS_MINSIZEREL="-Oz -DNDEBUG -flto" \
  -DCMAKE_EXE_LINKER_FLAGS="-flto" \
  -DJT_WEB_LIBS="$libs" -DJT_RESOURCES_DIR="$PWD/build/JobtownResources" >/dev/null
cmake --build build-web -j "${JT_JOBS:-$(nproc)}"
echo "$PWD/build-web/web" >&3
