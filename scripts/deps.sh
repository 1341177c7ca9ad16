#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Fast and harmless when everything is already there.
set -euo pipefail
pkgs=(build-essential cmake ninja-build pkg-config
      qt6-base-dev qt6-multimedia-dev libqt6multimedia6
      libsqlcipher-dev libjpeg62-turbo-dev libxlsxwriter-dev zlib1g-dev
      libgtest-dev googletest fonts-wqy-microhei unzip qt6-translations-l10n locales
      xvfb xdotool openbox imagemagick x11-utils)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "installing: ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
