#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# --check: installs nothing, lists the missing ones and fails if there are any.
set -euo pipefail

PACKAGES=(
    build-essential cmake ninja-build ccache pkg-config lld
    qt6-base-dev libgl-dev qt6-translations-l10n
    libsqlcipher-dev libssl-dev sqlcipher
    libgtest-dev
    libzip-dev zlib1g-dev libpugixml-dev libgsf-1-dev libcups2-dev libfontconfig-dev libfreetype-dev
    poppler-utils mupdf-tools  # two PDF readers the text tests read back with
    libreoffice-calc-nogui libreoffice-writer-nogui
    fonts-noto-cjk fonts-arphic-gkai00mp
    # Faces a desktop often has that the face tests must meet: LyX's math
    # faces (esint10 declares Latin and draws no letter), and DejaVu's
    # obliques, which lack the Arabic letters of the upright faces.
    fonts-lyx fonts-dejavu-extra
    espeak-ng qt6-multimedia-dev
    xvfb openbox x11-utils  # an X server and a window manager for the skin test
    dosfstools fusefat  # a FAT file system, as on a stick, mounted by the tests of names it folds
)

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ "${1:-}" = "--check" ]; then
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Missing: ${missing[*]}"
        exit 1
    fi
    exit 0
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
else
    echo "Every package is present."
fi
