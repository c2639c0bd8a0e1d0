#!/usr/bin/env bash
# Configures and builds into build/; the program folder is build/program/.
# TALLYRA_WERROR=1 builds with warnings as errors; any other value, or none,
# without.
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
if [ "${TALLYRA_WERROR:-0}" = 1 ]; then werror=ON; fi
# Configure when there is no build yet or the warning switch changed.
current=$(sed -n 's/^CMAKE_COMPILE_WARNING_AS_ERROR:BOOL=//p' build/CMakeCache.txt 2>/dev/null || true)
if [ ! -f build/build.ninja ] || [ "$current" != "$werror" ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror"
fi
cmake --build build
