#!/usr/bin/env bash
# Configures and builds into build/; the program folder is build/program/.
# TALLYRA_WERROR=1 builds with warnings as errors, TALLYRA_WERROR=0 without;
# unset, a build keeps the setting it has (none for a new one), so that
# ./run.sh after a CI-style ./test.sh rebuilds nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
current=$(sed -n 's/^CMAKE_COMPILE_WARNING_AS_ERROR:[A-Z]*=//p' build/CMakeCache.txt 2>/dev/null || true)
werror=${current:-OFF}
case "${TALLYRA_WERROR:-}" in
1) werror=ON ;;
0) werror=OFF ;;
esac
# Configure when there is no build yet or the warning switch changed.
if [ ! -f build/build.ninja ] || [ "$current" != "$werror" ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR="$werror"
fi
cmake --build build
