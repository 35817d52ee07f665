#!/usr/bin/env bash
# The README's two commands on a brand-new machine: makes a minimal Debian 12 root (debootstrap
# minbase, from the mirror this machine's apt uses), clones this checkout's HEAD into it, and runs
# `./run` (headless, a script that takes a shot and quits) and then `./test` in it, timing each.
# Nothing is installed in the root by hand: tools/setup.sh must bring everything. The root gets
# this machine's resolver and TLS authorities (a network that re-signs TLS needs them to reach the
# npm registry), as it gets its mirror and suites. Not run by ./test: it downloads and builds everything (about
# 20 minutes on 15 cores).
#
# Usage: tests/package/fresh_root_trial.sh FOLDER [CLONE_PATH]    (as root; FOLDER must not exist)
# The root is FOLDER/root, the log FOLDER/trial.log; CLONE_PATH (default /srv/jobtown) is where the
# clone goes inside the root.
set -uo pipefail
[ $# -ge 1 ] || { echo "usage: $0 FOLDER [CLONE_PATH]" >&2; exit 2; }
folder=$1
dest=${2:-/srv/jobtown}
checkout=$(cd "$(dirname "$0")/../.." && pwd)
[ ! -e "$folder" ] || { echo "trial: $folder exists" >&2; exit 2; }
mkdir -p "$folder"
root=$folder/root
log=$folder/trial.log

mirror=${JOBTOWN_DEBIAN_MIRROR:-}
for suite in bookworm stable; do
  [ -n "$mirror" ] && break
  mirror=$(apt-get indextargets --format '$(REPO_URI)' "Release: $suite" 2>/dev/null | sed -n 1p)
done
[ -n "$mirror" ] || { echo "trial: apt's sources name no Debian 12 mirror (set JOBTOWN_DEBIAN_MIRROR)" >&2; exit 1; }
debootstrap --variant=minbase bookworm "$root" "${mirror%/}" >"$folder/debootstrap.log" 2>&1 ||
  { echo "trial: debootstrap failed, see $folder/debootstrap.log" >&2; exit 1; }

# A Debian 12 as installed has its updates and security suites too: the root gets the suites this
# machine's apt uses for Debian 12 (debootstrap writes only the main one).
apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' 2>/dev/null |
  awk '$2 ~ /^bookworm(-updates|-security)?$/ { sub(/\/$/, "", $1); print "deb " $1 " " $2 " main" }' |
  sort -u >"$folder/sources.list"
[ -s "$folder/sources.list" ] && cp "$folder/sources.list" "$root/etc/apt/sources.list"

cleanup() { for m in sys dev proc; do umount -R -l "$root/$m" 2>/dev/null; done; }
trap cleanup EXIT
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
extra_ca=()
if [ -f /etc/ssl/certs/ca-certificates.crt ]; then
  mkdir -p "$root/etc/ssl/certs"
  cp /etc/ssl/certs/ca-certificates.crt "$root/etc/ssl/certs/machine-ca.crt"
  extra_ca=(NODE_EXTRA_CA_CERTS=/etc/ssl/certs/machine-ca.crt)
fi
git clone -q "$checkout" "$root$dest"
printf 'wait 3\nshot /tmp/run_home.png\nquit\n' >"$root/tmp/quit.txt"
in_root() {
  chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    TERM=dumb CI=true "${extra_ca[@]}" bash -c "cd $dest && $1"
}
{
  echo "trial: $(date -u) commit $(git -C "$root$dest" log -1 --format=%h)"
  t0=$(date +%s)
  in_root 'SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ./run --script /tmp/quit.txt'
  rc_run=$?
  t1=$(date +%s)
  echo "trial: ./run exit $rc_run in $((t1 - t0)) s"
  in_root ./test
  rc_test=$?
  echo "trial: ./test exit $rc_test in $(($(date +%s) - t1)) s"
} >"$log" 2>&1
grep '^trial:' "$log"
[ "$rc_run" -eq 0 ] && [ "$rc_test" -eq 0 ]
