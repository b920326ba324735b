#!/bin/sh
# Builds the tests that run threads (the comm and link folders, and run time over a live slave from
# the app folder: test_app_threads) with ThreadSanitizer in a build folder of their own and runs
# them; fails on any test failure or any sanitizer report. Reports from inside Qt's own libraries
# (not built with the sanitizer) are suppressed by tests/tsan/suppressions.txt.
#   VITREL2_TSAN_BUILD_DIR  the build folder (default: build-tsan beside the sources)
#   VITREL2_JOBS            parallel compile jobs (default 3)
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
build=${VITREL2_TSAN_BUILD_DIR:-$src/build-tsan}
jobs=${VITREL2_JOBS:-3}
tests="test_comm test_link test_app_threads"

cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVITREL2_TSAN=ON \
    -DVITREL2_BENCHMARKS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target $tests -j "$jobs"

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="suppressions=$src/tests/tsan/suppressions.txt halt_on_error=0 exitcode=66 second_deadlock_stack=1"
status=0
for t in $tests; do
    echo "== $t"
    if ! "$build/tests/$t" --gtest_brief=1; then
        echo "== $t: failed (a test, or a sanitizer report: exit code 66)"
        status=1
    fi
done
exit $status
