#!/usr/bin/env bash
# Installs the Debian package made from BUILD into a fresh Debian 12 root, starts the installed
# program with its desktop entry's command (headless, through --script), checks that it shows
# the same home screen as the build folder's program, and uninstalls it, leaving the root as it
# was. The root comes from debootstrap with Debian's own packages; it and the packages the game
# pulls in are kept outside the clone (${XDG_CACHE_HOME:-~/.cache}/jobtown-debroot), so a run
# with a warm cache downloads nothing.
#
# Usage: tests/package/deb_test.sh BUILD_DIR          (as root: chroot and mounts)
set -euo pipefail
build=$(cd "$1" && pwd)
cache=${JOBTOWN_DEBROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/jobtown-debroot}
mirror=http://deb.debian.org/debian
base=$cache/bookworm-minbase.tar
archives=$cache/archives
mkdir -p "$cache" "$archives"
say() { echo "deb test: $*" >&2; }

cpack --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null
deb=$(ls -t "$build"/package/jobtown_*.deb | head -1)
say "package $(basename "$deb") ($(du -h "$deb" | cut -f1))"

if [ ! -s "$base" ]; then
  say "making the Debian 12 root once (debootstrap, minbase)"
  fresh=$(mktemp -d "$cache/make.XXXXXX")
  debootstrap --variant=minbase bookworm "$fresh" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    { say "debootstrap failed, see $cache/debootstrap.log"; exit 1; }
  # The package lists belong to the root as debootstrap leaves it; fetching them once here keeps
  # later runs off the network.
  chroot "$fresh" apt-get -o APT::Sandbox::User=root update -qq
  tar -C "$fresh" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$fresh"
fi

root=$(mktemp -d /tmp/jobtown-debroot.XXXXXX)
cleanup() {
  for m in dev proc; do mountpoint -q "$root/$m" && umount -l "$root/$m"; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$base"
mount --bind /dev "$root/dev"
mount -t proc proc "$root/proc"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }

# What the root holds before, to compare with after the removal. Logs, caches and the package
# manager's own records change with any install and removal.
listing() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./tmp -o -path ./var/log \
    -o -path ./var/cache -o -path ./var/lib/dpkg -o -path ./var/lib/apt -o -path ./root \) -prune \
    -o -print | sort)
}
listing >"$root/tmp/before.txt"

cp "$deb" "$root/tmp/"
cp -l "$archives"/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || cp "$archives"/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$root/tmp/install.log" 2>&1 ||
  { cat "$root/tmp/install.log" >&2; say "install failed"; exit 1; }
cp -n "$root"/var/cache/apt/archives/*.deb "$archives/" 2>/dev/null || true

# The desktop entry's command, as a menu would start it (its field codes dropped).
entry=$root/usr/share/applications/com.kestrelapps.Jobtown.desktop
test -f "$entry" || { say "no desktop entry"; exit 1; }
exec_line=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ %[a-zA-Z]//g')
for f in usr/bin/jobtown usr/share/jobtown/JobtownResources/images/homescreen/home_screen_bg.jpg \
  usr/share/metainfo/com.kestrelapps.Jobtown.metainfo.xml usr/share/man/man6/jobtown.6.gz \
  usr/share/icons/hicolor/48x48/apps/com.kestrelapps.Jobtown.png; do
  test -e "$root/$f" || { say "missing /$f"; exit 1; }
done

printf 'wait 3\nshot /tmp/home.png\nquit\n' >"$root/tmp/shot.txt"
in_root env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy HOME=/tmp \
  sh -c "cd /tmp && $exec_line --seed 7 --script /tmp/shot.txt" >"$root/tmp/run.log" 2>&1 ||
  { cat "$root/tmp/run.log" >&2; say "the installed program failed"; exit 1; }
# A bare root has no OpenGL driver (a desktop has Mesa, which the package recommends): the
# program says so once and draws in software; any other warning is a fault.
if grep -v "no OpenGL renderer; drawing in software" "$root/tmp/run.log" | grep -q warning; then cat "$root/tmp/run.log" >&2; say "warnings"; exit 1; fi
mkdir -p "$build/package"
cp "$root/tmp/home.png" "$build/package/installed_home.png"

# The same run from the build folder, drawn in software too: the two home screens must agree.
(cd "$build/package" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software \
  "$build/jobtown" --seed 7 --store "$build/package/store.json" \
  --script <(printf 'wait 3\nshot %s\nquit\n' "$build/package/built_home.png") >/dev/null)
rmse=$( (compare -metric RMSE "$build/package/installed_home.png" "$build/package/built_home.png" null: 2>&1 || true) |
  sed 's/.*(\(.*\))/\1/')
say "home screen, installed against built: RMSE $rmse"
awk -v r="$rmse" 'BEGIN { exit !(r < 0.02) }' || { say "the installed home screen differs"; exit 1; }

in_root apt-get purge -y -qq jobtown >"$root/tmp/remove.log" 2>&1 || { cat "$root/tmp/remove.log" >&2; exit 1; }
in_root apt-get autoremove --purge -y -qq >>"$root/tmp/remove.log" 2>&1 || { cat "$root/tmp/remove.log" >&2; exit 1; }
listing >"$root/tmp/after.txt"
if ! diff "$root/tmp/before.txt" "$root/tmp/after.txt" >"$root/tmp/left.txt"; then
  cat "$root/tmp/left.txt" >&2
  say "the removal left the root changed"
  exit 1
fi
say "installed, ran from its desktop entry, removed cleanly"
