#!/usr/bin/env bash
# The package is reproducible: the sources of BUILD's checkout, copied to another folder and built
# there anew (later, with another umask and time zone), pack to the same bytes as BUILD does. BUILD
# packs with the time its package settings take from the last commit; the copy has no git history,
# so it is given that time as SOURCE_DATE_EPOCH. When the two differ, diffoscope says where.
# (The asset build's cache is shared, so the pictures and sounds are the same files in both; the
# compiled program, the generated install files and the packing are what this compares.)
#
# Usage: tests/package/repro_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
say() { echo "repro test: $*" >&2; }
work=$(mktemp -d /tmp/jobtown-repro.XXXXXX)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/first" >/dev/null
first=$(ls "$work"/first/jobtown_*.deb)

# The checkout as it stands (tracked files and new ones, not what git ignores), elsewhere.
other=$work/another/checkout
mkdir -p "$other"
(cd "$source_dir" && git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -T - -cf -) | tar -C "$other" -xf -
# The settings that reach the package come from BUILD's configuration.
settings=()
for v in CMAKE_BUILD_TYPE JT_MAINTAINER JT_HOMEPAGE_URL JT_BUGS_URL JT_SCREENSHOTS_URL JT_CONTACT_URL \
  JT_MORE_GAMES_URL JT_INSTALL_GAMESDIR; do
  value=$(sed -n "s/^$v:[A-Z]*=//p" "$build/CMakeCache.txt")
  settings+=("-D$v=$value")
done
start=$(date +%s)
(
  umask 0002
  export TZ=Pacific/Auckland
  cmake -S "$other" -B "$work/another/build" -G Ninja "${settings[@]}" -DJT_BUILD_TESTS=OFF \
    -DJT_BUILD_BENCH=OFF >"$work/configure.log" 2>&1 || { cat "$work/configure.log" >&2; exit 1; }
  cmake --build "$work/another/build" -j "$(nproc)" >"$work/build.log" 2>&1 || { tail -40 "$work/build.log" >&2; exit 1; }
  SOURCE_DATE_EPOCH=$(git -C "$source_dir" log -1 --format=%ct) \
    cpack --config "$work/another/build/CPackConfig.cmake" -B "$work/second" >/dev/null
)
second=$(ls "$work"/second/jobtown_*.deb)
if ! cmp "$first" "$second"; then
  diffoscope --no-progress --text "$work/diffoscope.txt" "$first" "$second" >/dev/null 2>&1 || true
  head -100 "$work/diffoscope.txt" >&2
  say "the two builds' packages differ"
  exit 1
fi
say "a second build in another folder packs to the same bytes ($(($(date +%s) - start)) s for it)"
