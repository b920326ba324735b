#!/usr/bin/env bash
# Shared set-up of run.sh and test.sh: installs the Debian 12 packages the build and the tests need
# when missing, checks that every tool the tests start really works, then configures and builds
# into build/ (with --install-only it stops before the build).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
  libsqlite3-dev sqlite3 libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev libmodbus-dev
  socat python3-pymodbus python3-serial python3-serial-asyncio
  fonts-liberation2 fontconfig xvfb xauth)

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
updated=0
install_packages() {
  if [ "$updated" -eq 0 ]; then
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    updated=1
  fi
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Instaluję brakujące pakiety: ${missing[*]}"
  install_packages "${missing[@]}"
fi

# A package can be installed and still not work (a module it imports left out, a broken link):
# run each tool the tests start, and reinstall what fails.
check_tool() {
  local what="$1"; shift
  local pkgs="$1"; shift
  if ! "$@" >/dev/null 2>&1; then
    echo "Nie działa: $what; instaluję ponownie: $pkgs"
    # shellcheck disable=SC2086
    install_packages --reinstall $pkgs
    if ! "$@" >/dev/null 2>&1; then
      echo "Nadal nie działa: $what ($*)" >&2
      exit 1
    fi
  fi
}
check_tool "pymodbus z obsługą portów szeregowych" "python3-pymodbus python3-serial python3-serial-asyncio" \
  /usr/bin/python3 -c 'import pymodbus.server, serial, serial_asyncio'
check_tool "socat" "socat" socat -V
check_tool "libmodbus (pkg-config)" "libmodbus-dev pkg-config" pkg-config --exists libmodbus
check_tool "libsodium (pkg-config)" "libsodium-dev pkg-config" pkg-config --exists libsodium

[ "${1:-}" = "--install-only" ] && exit 0

build="${VITREL2_BUILD_DIR:-$here/build}"
jobs="${VITREL2_JOBS:-$(nproc)}"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" -j "$jobs" "$@"
