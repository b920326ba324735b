#!/usr/bin/env bash
# Builds Vitrel2 (installing what it needs) and starts it; arguments pass through to the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/cmake/setup.sh" --target Vitrel2
exec "${VITREL2_BUILD_DIR:-$here/build}/Vitrel2" "$@"
