#!/usr/bin/env bash
# Installs the Debian 12 (bookworm) packages the build, the tests and the programs need
# (xdg-utils: the opener of documents such as the data-log tool's manual); does nothing when they
# are all present.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ccache git
  libwxgtk3.2-dev wx3.2-i18n
  zlib1g-dev libssl-dev nlohmann-json3-dev libfparser-dev libxlsxwriter-dev
  libgtest-dev libgmock-dev googletest
  libgtk-3-dev gettext fonts-wqy-microhei
  xdg-utils
  libxtst-dev xvfb xauth xdotool openbox libmodbus-dev socat python3 python3-openpyxl locales
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
