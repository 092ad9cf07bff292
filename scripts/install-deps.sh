#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, when missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-serialport-dev qt6-multimedia-dev
  libgl-dev libqt6opengl6-dev libsqlite3-dev libfreexl-dev libzip-dev libxlsxwriter-dev libzint-dev
  libcurl4-openssl-dev openssl libssl-dev libcups2-dev
  postgresql-15 postgresql-contrib libpq-dev postgresql-client-15
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils fonts-wqy-microhei qt6-translations-l10n
  python3-pyftpdlib
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
