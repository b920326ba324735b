#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs every test through ctest, headless.
# Arguments pass through to the main ctest run. VITREL2_SANITIZED_FUZZ=0 leaves out the replay of the
# fuzz corpus under the sanitizers.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/cmake/setup.sh"
export QT_QPA_PLATFORM=offscreen
jobs="${VITREL2_JOBS:-$(nproc)}"

# The fuzz targets' corpus and reproducers once more under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own that holds only what the targets use.
if [ "${VITREL2_SANITIZED_FUZZ:-1}" != 0 ]; then
  san="${VITREL2_SAN_BUILD_DIR:-$here/build-san}"
  if [ ! -f "$san/build.ninja" ]; then
    cmake -S "$here" -B "$san" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVITREL2_SANITIZE=ON \
      -DVITREL2_BENCHMARKS=OFF
  fi
  cmake --build "$san" --target fuzz_targets -j "$jobs"
  ctest --test-dir "$san" --output-on-failure -L fuzz
fi

cd "${VITREL2_BUILD_DIR:-$here/build}"
ctest --output-on-failure -j "$jobs" "$@"
