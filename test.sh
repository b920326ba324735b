#!/usr/bin/env bash
# Builds everything (installing what it needs) and runs every test through ctest, headless.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/cmake/setup.sh"
export QT_QPA_PLATFORM=offscreen
cd "${VITREL2_BUILD_DIR:-$here/build}"
ctest --output-on-failure -j "${VITREL2_JOBS:-$(nproc)}" "$@"
