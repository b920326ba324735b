#!/usr/bin/env bash
# Shows that the suite passes beside another run of itself on a machine whose every core is busy.
# Two fresh clones of the current commit run ./test.sh at the same time while a CPU hog (a busy
# loop per core, bounded in time) keeps every core busy, for three rounds: the first builds, the
# later ones reuse the builds. Then one clone runs `taskset -c 0,1 ./test.sh` under the same hog.
# Prints each round's result and time; exits non-zero when any round failed.
#
# Arguments pass through to ctest (a subset: tests/load_rounds.sh -L 'link|app').
# VITREL2_LOAD_DIR     where the clones go (default: a new folder under the system's temporary
#                      folder, removed at the end unless VITREL2_LOAD_KEEP=1)
# VITREL2_LOAD_ROUNDS  rounds of two runs at once (default 3)
# VITREL2_HOG_SECONDS  the longest a hog runs (default 7200); it is stopped after its round anyway
# VITREL2_JOBS         parallel jobs of each run (default: test.sh's, every core)
# VITREL2_TSAN_RUN=0   leaves out the ThreadSanitizer part of each run, as for test.sh
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
commit="$(git -C "$here" rev-parse HEAD)" || exit 1
rounds="${VITREL2_LOAD_ROUNDS:-3}"
hog_seconds="${VITREL2_HOG_SECONDS:-7200}"

if [ -n "${VITREL2_LOAD_DIR:-}" ]; then
    work="$VITREL2_LOAD_DIR"
    mkdir -p "$work" || exit 1
else
    work="$(mktemp -d "${TMPDIR:-/tmp}/vitrel2-load.XXXXXX")" || exit 1
fi

hogs=()
stop_hog() {
    local pid
    for pid in "${hogs[@]}"; do
        kill "$pid" 2>/dev/null
    done
    for pid in "${hogs[@]}"; do
        wait "$pid" 2>/dev/null
    done
    hogs=()
}
runs=()
cleanup() {
    local pid
    for pid in "${runs[@]}"; do
        kill -- "-$pid" 2>/dev/null
    done
    stop_hog
    if [ -z "${VITREL2_LOAD_DIR:-}" ] && [ "${VITREL2_LOAD_KEEP:-0}" != 1 ]; then
        rm -rf "$work"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start_hog() {
    local i
    for ((i = 0; i < $(nproc); ++i)); do
        timeout "$hog_seconds" sh -c 'while :; do :; done' &
        hogs+=("$!")
    done
}

for name in a b; do
    if [ ! -d "$work/$name/.git" ]; then
        git clone --quiet --no-checkout "$here" "$work/$name" || exit 1
    else
        # Clones of an earlier run (their builds are reused): the current commit fetched into them.
        git -C "$work/$name" fetch --quiet "$here" HEAD || exit 1
    fi
    git -C "$work/$name" checkout --quiet --force --detach "$commit" || exit 1
done
echo "clones of $commit in $work"

# One run of ./test.sh in a clone, its own build folders, its output in a log: the exit status.
run() {
    local name=$1 log=$2
    shift 2
    (cd "$work/$name" && VITREL2_SAN_BUILD_DIR="$work/$name/build-san" \
        VITREL2_TSAN_BUILD_DIR="$work/$name/build-tsan" "$@") >"$log" 2>&1
}

failed=0
report() {
    local round=$1 status=$2 seconds=$3 log=$4
    local result=passed
    [ "$status" = 0 ] || { result="FAILED ($status)"; failed=1; }
    printf '%-34s %-12s %5d s   %s\n' "$round" "$result" "$seconds" "$log"
    if [ "$status" != 0 ]; then
        grep -E '^\s*[0-9]+ - |\[  FAILED  \]|Timeout' "$log" | sort -u | head -40 | sed 's/^/    /'
    fi
}
# Starts a run in a process group of its own (so that an interrupted script ends all of it).
launch() {
    set -m
    run "$@" &
    runs+=("$!")
    set +m
}

for ((r = 1; r <= rounds; ++r)); do
    start_hog
    started=$SECONDS
    runs=()
    launch a "$work/round$r-a.log" ./test.sh "$@"
    launch b "$work/round$r-b.log" ./test.sh "$@"
    wait "${runs[0]}"
    status_a=$?
    seconds_a=$((SECONDS - started))
    wait "${runs[1]}"
    status_b=$?
    seconds_b=$((SECONDS - started))
    runs=()
    stop_hog
    report "round $r, clone a (two at once)" "$status_a" "$seconds_a" "$work/round$r-a.log"
    report "round $r, clone b (two at once)" "$status_b" "$seconds_b" "$work/round$r-b.log"
done

start_hog
started=$SECONDS
launch a "$work/taskset.log" taskset -c 0,1 ./test.sh "$@"
wait "${runs[0]}"
status=$?
runs=()
stop_hog
report "taskset -c 0,1, clone a" "$status" "$((SECONDS - started))" "$work/taskset.log"

# The logs of a failed round stay for reading.
[ "$failed" = 0 ] || VITREL2_LOAD_KEEP=1
exit "$failed"
