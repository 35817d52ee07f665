#!/usr/bin/env bash
# Installs, from Debian 12's packages, whatever the build, the asset pipeline and the tests need
# and this machine lacks. Safe to run again: it installs only what is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(grep -v '^\s*#' "$here/packages.txt" | awk 'NF {print $1}')
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: not root and no sudo: cannot install packages" >&2; exit 1; }
  sudo="sudo"
fi
updated=""
# Installs the named packages with apt-get; the package lists are read once per run first (a
# brand-new machine has none yet).
apt_install() {
  echo "setup: installing $*" >&2
  export DEBIAN_FRONTEND=noninteractive
  if [ -z "$updated" ]; then
    $sudo apt-get update -qq
    updated=1
  fi
  # Without recommends fluidsynth would pull in a 140 MB sound font.
  $sudo apt-get install -y -qq --no-install-recommends "$@" >/dev/null
}
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  apt_install "${missing[@]}"
fi

# Node and npm drive the browser test. A machine whose Node came from elsewhere keeps it (Debian's
# npm would not install beside it).
if ! command -v npm >/dev/null; then
  apt_install nodejs npm
fi
# The browser test's npm packages (puppeteer-core; it drives Debian's Chromium and downloads no
# browser), installed from the lock file when missing or changed.
web_tests="$here/../tests/web"
if [ ! -f "$web_tests/node_modules/.package-lock.json" ] ||
   [ "$web_tests/package-lock.json" -nt "$web_tests/node_modules/.package-lock.json" ]; then
  echo "setup: installing the browser test's npm packages" >&2
  (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
fi

