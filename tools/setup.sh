#!/usr/bin/env bash
# Installs, from Debian 12's packages, whatever the build, the asset pipeline and the tests need
# and this machine lacks. Safe to run again: it installs only what is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -v '^\s*#' "$here/packages.txt" | awk 'NF {print $1}')
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  # Without recommends fluidsynth would pull in a 140 MB sound font.
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
