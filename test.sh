#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs every test, headless: the whole suite once,
# built with AddressSanitizer and UndefinedBehaviorSanitizer (the fuzz corpus and reproducers are
# replayed from the same build), and the threaded tests under ThreadSanitizer (tests/tsan.sh).
# Arguments pass through to the ctest run. VITREL2_TSAN_RUN=0 leaves out the ThreadSanitizer run.
# ./run.sh keeps its own optimized build in build/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/cmake/setup.sh" --install-only
export QT_QPA_PLATFORM=offscreen
jobs="${VITREL2_JOBS:-$(nproc)}"

san="${VITREL2_SAN_BUILD_DIR:-$here/build-san}"
if [ ! -f "$san/build.ninja" ]; then
  cmake -S "$here" -B "$san" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVITREL2_SANITIZE=ON \
    -DVITREL2_BENCHMARKS=OFF
fi
cmake --build "$san" -j "$jobs"

if [ "${VITREL2_TSAN_RUN:-1}" != 0 ]; then
  VITREL2_JOBS="$jobs" "$here/tests/tsan.sh"
fi

cd "$san"
ctest --output-on-failure -j "$jobs" "$@"
