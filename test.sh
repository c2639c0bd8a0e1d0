#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
# TALLYRA_WERROR=1 makes compiler warnings errors (CI sets it); see scripts/build.sh.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
