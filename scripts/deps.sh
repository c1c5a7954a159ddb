#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need (as root, with apt-get), and
# any further packages named on the command line (scripts that need a tool of their own pass it).
# Quiet and quick when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config openjdk-17-jdk-headless
  libjansson-dev libtinyxml2-dev libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev libsdl2-ttf-dev libspng-dev liblz4-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  python3 python3-pil fonts-dejavu-core lame espeak-ng
  xvfb xauth libgl1-mesa-dri
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "deps: need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  SUDO=sudo
fi
echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp)
# apt's progress goes to a log; it is shown only when something fails.
if ! { $SUDO apt-get update -qq && $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "deps: installing failed" >&2
  exit 1
fi
rm -f "$log"
echo "deps: done"
