#!/usr/bin/env bash
# The Debian package made from BUILD, as Debian's checks and a family see it:
#  - lintian finds no error and no warning (the package's overrides each carry their reason),
#    the desktop entry and the metainfo validate, Depends is what dpkg-shlibdeps says, and nothing
#    in the package names the folders it was built in;
#  - in a fresh Debian 12 root, an older version is installed with its Recommends as a parent would
#    (apt-get install ./jobtown.deb), a user with a home starts it with the desktop entry's command
#    and plays, and the store appears where the man page says, with nothing written outside that
#    home; this build then upgrades it, the store kept byte for byte, and shows the same home
#    screen as the build folder's program; the purge leaves the root as it was before the install,
#    file contents compared (the user's home keeps the store, as Debian leaves users' files).
# The root comes from debootstrap with Debian's own packages, from the mirror this machine's apt
# uses; it and the packages the game pulls in are kept outside the clone
# (${XDG_CACHE_HOME:-~/.cache}/jobtown-debroot), so a run with a warm cache downloads nothing.
#
# Usage: tests/package/deb_test.sh BUILD_DIR          (as root: chroot and mounts)
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
cache=${JOBTOWN_DEBROOT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/jobtown-debroot}
base=$cache/bookworm-minbase.tar
archives=$cache/archives
mkdir -p "$cache" "$archives"
say() { echo "deb test: $*" >&2; }
fail() { say "$*"; exit 1; }
app=com.kestrelapps.Jobtown

cpack --config "$build/CPackConfig.cmake" -B "$build/package" >/dev/null
deb=$(ls -t "$build"/package/jobtown_*.deb | head -1)
say "package $(basename "$deb") ($(du -h "$deb" | cut -f1))"
work=$(mktemp -d /tmp/jobtown-debtest.XXXXXX)
root=$work/root
cleanup() {
  for m in dev proc; do mountpoint -q "$root/$m" && umount -l "$root/$m"; done
  [ -n "${KEEP:-}" ] || rm -rf --one-file-system "$work"
}
trap cleanup EXIT

# --- What Debian's tools say of the package itself. ---
lintian --allow-root --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1 ||
  { cat "$work/lintian.txt" >&2; fail "lintian finds errors or warnings"; }
unpacked=$work/unpacked
dpkg-deb -x "$deb" "$unpacked"
# Two main categories (Game, Education) are meant: the game belongs in both menus. The validator
# calls that a hint; anything else fails.
desktop-file-validate "$unpacked/usr/share/applications/$app.desktop" 2>&1 | grep -v ': hint: ' >"$work/desktop.txt" || true
if [ -s "$work/desktop.txt" ]; then cat "$work/desktop.txt" >&2; fail "the desktop entry does not validate"; fi
appstreamcli validate --no-net "$unpacked/usr/share/metainfo/$app.metainfo.xml" >"$work/metainfo.txt" 2>&1 ||
  { cat "$work/metainfo.txt" >&2; fail "the metainfo does not validate"; }
if grep -q '^[EW]:' "$work/metainfo.txt"; then cat "$work/metainfo.txt" >&2; fail "the metainfo has warnings"; fi
# Depends names exactly the libraries the program links, as dpkg-shlibdeps finds them.
mkdir -p "$work/shlibs/debian"
printf 'Source: jobtown\n\nPackage: jobtown\nArchitecture: any\n' >"$work/shlibs/debian/control"
wanted=$(cd "$work/shlibs" && dpkg-shlibdeps -O "$unpacked/usr/games/jobtown" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
have=$(dpkg-deb -f "$deb" Depends)
[ "$wanted" = "$have" ] || fail "Depends is '$have'; dpkg-shlibdeps says '$wanted'"
if grep -rlF "$source_dir" "$unpacked" >"$work/paths.txt"; then
  cat "$work/paths.txt" >&2
  fail "these files name the folder the package was built in"
fi

# --- The package in a fresh Debian 12 root. ---
if [ ! -s "$base" ]; then
  # The Debian 12 mirror this machine's apt uses (its sources, in either format);
  # JOBTOWN_DEBIAN_MIRROR names another.
  mirror=${JOBTOWN_DEBIAN_MIRROR:-}
  for suite in bookworm stable; do
    [ -n "$mirror" ] && break
    mirror=$(apt-get indextargets --format '$(REPO_URI)' "Release: $suite" 2>/dev/null | sed -n 1p)
  done
  [ -n "$mirror" ] || fail "apt's sources name no Debian 12 mirror (set JOBTOWN_DEBIAN_MIRROR)"
  say "making the Debian 12 root once (debootstrap, minbase)"
  fresh=$(mktemp -d "$cache/make.XXXXXX")
  debootstrap --variant=minbase bookworm "$fresh" "${mirror%/}" >"$cache/debootstrap.log" 2>&1 ||
    fail "debootstrap failed, see $cache/debootstrap.log"
  # The package lists belong to the root as debootstrap leaves it; fetching them once here keeps
  # later runs off the network.
  chroot "$fresh" apt-get -o APT::Sandbox::User=root update -qq
  tar -C "$fresh" -cf "$base.part" . && mv "$base.part" "$base"
  rm -rf "$fresh"
fi
mkdir "$root"
tar -C "$root" -xf "$base"
chmod 755 "$root"  # the root's own folder, made by mktemp, is the user's way in
mount --bind /dev "$root/dev"
mount -t proc proc "$root/proc"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DEBIAN_FRONTEND=noninteractive "$@"; }
apt_in_root() {  # apt-get ARGS..., its talk in a log shown on failure
  in_root apt-get -y -qq -o APT::Sandbox::User=root "$@" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "apt-get $* failed"; }
}

# A user as a family has one: a home, and the PATH a login gives (with /usr/games).
in_root useradd --create-home --shell /bin/sh child
uid=$(in_root id -u child)
home=/home/child
user_path=$(sed -n 's/^ENV_PATH[[:space:]]*PATH=//p' "$root/etc/login.defs")
[ -n "$user_path" ] || fail "no ENV_PATH in the root's /etc/login.defs"
as_child() {  # SCRIPT LOG: the desktop entry's command with a script, run as the user
  chroot --userspec="$uid:$uid" --groups="$uid" "$root" env -i HOME="$home" PATH="$user_path" \
    SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    sh -c "cd && $exec_line --seed 7 --script $1" >"$root$2" 2>&1 ||
    { cat "$root$2" >&2; fail "the installed program failed"; }
  # A bare root has no display server for OpenGL to share; anything else the program warns of is a
  # fault.
  if grep -v "no OpenGL renderer; drawing in software" "$root$2" | grep -qi warning; then
    cat "$root$2" >&2
    fail "the installed program warns"
  fi
}

# Every path outside the places that change with any install (the package manager's own records,
# logs, caches) and the user's home: its type, mode, owner, size, link target, and the content's
# hash for files (a folder's size is left out: a folder does not shrink when its files go). The
# packages installed come first.
# Two things that Debian's own packages leave by design are checked apart: the system accounts a
# dependency adds (dbus's messagebus; Debian never removes them), and the /etc/hosts that netbase
# writes where a bare root has none.
accounts="passwd passwd- group group- shadow shadow- gshadow gshadow-"
skip=(-path ./proc -o -path ./dev -o -path ./sys -o -path ./run -o -path ./tmp -o -path ./var/log
  -o -path ./var/cache -o -path ./var/lib/dpkg -o -path ./var/lib/apt -o -path ./root -o -path ".$home"
  -o -path ./etc/hosts)
for f in $accounts; do skip+=(-o -path "./etc/$f"); done
snapshot() {
  in_root dpkg-query -W -f='${Package} ${Version}\n'
  (cd "$root" && find . -xdev \( "${skip[@]}" \) -prune \
    -o -type d -printf '%y %m %U:%G %p\n' -o -printf '%y %m %U:%G %s %p %l\n' | LC_ALL=C sort &&
    find . -xdev \( "${skip[@]}" \) -prune -o -type f -print0 | LC_ALL=C sort -z | xargs -0 -r sha256sum)
}
# Fails unless every account added since the copy in $work/accounts/ is a system one (below 1000).
accounts_added() {
  local f
  for f in passwd group; do
    LC_ALL=C comm -13 <(LC_ALL=C sort "$work/accounts/$f") <(LC_ALL=C sort "$root/etc/$f") |
      awk -F: -v f="$f" '$3 >= 1000 || $1 == "jobtown" { print f ": " $0; bad = 1 } END { exit bad }' ||
      fail "an account was added that is not a dependency's system account"
  done
}
unchanged() {  # BEFORE AFTER WHAT
  if ! diff "$1" "$2" >"$work/changed.txt"; then
    head -40 "$work/changed.txt" >&2
    fail "$3"
  fi
}
snapshot >"$work/before.txt"
mkdir "$work/accounts" && cp "$root"/etc/{passwd,group} "$work/accounts/"

# The version before this one: the same files under a lower version.
version=$(dpkg-deb -f "$deb" Version)
dpkg-deb -R "$deb" "$work/older"
sed -i "s/^Version: .*/Version: ${version}~older/" "$work/older/DEBIAN/control"
dpkg-deb --root-owner-group -Zgzip -b "$work/older" "$root/tmp/jobtown_older.deb" >/dev/null
cp "$deb" "$root/tmp/jobtown.deb"
cp -l "$archives"/*.deb "$root/var/cache/apt/archives/" 2>/dev/null ||
  cp "$archives"/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
apt_in_root install /tmp/jobtown_older.deb
cp -n "$root"/var/cache/apt/archives/*.deb "$archives/" 2>/dev/null || true
for p in libgl1-mesa-dri libegl1 xdg-utils; do
  in_root dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" ||
    fail "the install left out $p, which the package recommends"
done

entry=$root/usr/share/applications/$app.desktop
test -f "$entry" || fail "no desktop entry"
# The desktop entry's command, as a menu would start it (its field codes dropped).
exec_line=$(sed -n 's/^Exec=//p' "$entry" | sed 's/ %[a-zA-Z]//g')
for f in usr/games/jobtown usr/share/jobtown/JobtownResources/images/homescreen/home_screen_bg.jpg \
  usr/share/metainfo/$app.metainfo.xml usr/share/man/man6/jobtown.6.gz usr/share/doc/jobtown/copyright \
  usr/share/doc/jobtown/changelog.gz usr/share/icons/hicolor/48x48/apps/$app.png; do
  test -e "$root/$f" || fail "missing /$f"
done

# Play a little: the play button opens a game, back comes home; the store is written.
snapshot >"$work/installed.txt"
printf 'wait 3\ntap 880 108\nwait 4\nkey back\nwait 2\nquit\n' >"$root$home/play.txt"
chown "$uid:$uid" "$root$home/play.txt"
as_child "$home/play.txt" /tmp/play.log
store=$(zcat "$root/usr/share/man/man6/jobtown.6.gz" | sed -n 's|^\.I ~/\(.*store\.json\)$|\1|p')
[ -n "$store" ] || fail "the man page names no store file"
store=$home/$store
test -s "$root$store" || fail "no store at $store, where the man page says it is"
snapshot >"$work/played.txt"
unchanged "$work/installed.txt" "$work/played.txt" "the program wrote outside the user's home"
sha256sum <"$root$store" >"$work/store.sum"

# This build over the older one: the store is the user's and stays as it was.
apt_in_root install /tmp/jobtown.deb
[ "$(in_root dpkg-query -W -f='${Version}' jobtown)" = "$version" ] || fail "the upgrade did not take"
sha256sum <"$root$store" | cmp -s - "$work/store.sum" || fail "the upgrade changed the store"
printf 'wait 3\nshot %s/home.png\nquit\n' "$home" >"$root$home/shot.txt"
chown "$uid:$uid" "$root$home/shot.txt"
as_child "$home/shot.txt" /tmp/shot.log
cp "$root$home/home.png" "$build/package/installed_home.png"

# The same run from the build folder: the two home screens must agree.
(cd "$build/package" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  "$build/jobtown" --seed 7 --store "$work/built_store.json" \
  --script <(printf 'wait 3\nshot %s\nquit\n' "$build/package/built_home.png") >/dev/null)
rmse=$( (compare -metric RMSE "$build/package/installed_home.png" "$build/package/built_home.png" null: 2>&1 || true) |
  sed 's/.*(\(.*\))/\1/')
say "home screen, installed against built: RMSE $rmse"
awk -v r="$rmse" 'BEGIN { exit !(r < 0.02) }' || fail "the installed home screen differs"

apt_in_root purge jobtown
# What came in with the game goes too, including what apt would keep only because a package of the
# root's own recommends or suggests it (ca-certificates, perl): every package of the bare root is
# marked as installed by hand, so nothing of it is removed.
apt_in_root -o APT::AutoRemove::RecommendsImportant=false -o APT::AutoRemove::SuggestsImportant=false \
  autoremove --purge
snapshot >"$work/after.txt"
unchanged "$work/before.txt" "$work/after.txt" "the purge left the root changed"
accounts_added
test -s "$root$store" || fail "the purge removed the user's store"
say "lintian clean; installed with its recommends, played as a user, upgraded with the store kept, purged cleanly"
