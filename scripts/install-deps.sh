#!/bin/sh
# Installs, from Debian's packages, whatever the build, the program and the tests need and this
# machine does not have yet.
set -eu
packages="build-essential cmake pkg-config git
 qt6-base-dev qt6-base-dev-tools libgl-dev libqt6svg6
 libreoffice-writer libreoffice-dev libreoffice-dev-common
 fonts-liberation libgtest-dev
 xvfb xauth x11-utils xdotool wmctrl openbox qt6-qpa-plugins python3
 imagemagick desktop-file-utils dpkg-dev file"
missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
