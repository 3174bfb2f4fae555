#!/usr/bin/env bash
# Installs the Debian packages the program needs (only those missing) and builds it
# in ./build. Used by start.sh and test.sh.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-serialport-dev libgl-dev
    libqrencode-dev googletest libgtest-dev libgmock-dev
    qt6-base-private-dev libxcb1-dev libxcb-xtest0-dev xvfb zbar-tools
    fonts-wqy-zenhei fonts-arphic-uming fonts-liberation2
    dpkg-dev desktop-file-utils appstream
    ser2net sredird python3-serial
    help2man lintian
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        # Without root the packages come through sudo; a user who may not use it is told
        # what to have installed, before anything is done.
        if ! command -v sudo >/dev/null || ! sudo -v 2>/dev/null; then
            echo "$(basename "$0"): missing Debian packages; as root run: apt-get install ${missing[*]}" >&2
            exit 1
        fi
        sudo="sudo"
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$top/build" -j"$(nproc)"
