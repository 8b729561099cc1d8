#!/usr/bin/env bash
# Installs what is missing on Debian 12, builds, then starts the game ("run") or runs every
# test headless ("test"). Run it as root, or as a user with sudo.
set -euo pipefail

mode=${1:-}
case "$mode" in
run | test) ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ROULETTE_BUILD_DIR:-$here/build}
# The second build of the test command: clang with AddressSanitizer, UndefinedBehaviorSanitizer
# and the libFuzzer targets.
sanitized=${ROULETTE_SANITIZED_BUILD_DIR:-$here/build-asan}

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libsdl2-mixer-dev
    fonts-comic-neue fonts-wine fonts-dejavu-core
    libbenchmark-dev
    qt6-svg-dev desktop-file-utils appstream dpkg-dev lintian
    pulseaudio pulseaudio-utils
    xvfb xdotool imagemagick libxcb1-dev
    dbus-daemon at-spi2-core
    libx11-dev libxtst-dev
    xfwm4 dbus-daemon x11-utils weston xwayland qt6-wayland
    clang libclang-rt-14-dev llvm
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
        missing+=("$package")
done
if ((${#missing[@]})); then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends \
        "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build"

if [ "$mode" = run ]; then
    exec "$build/bin/roulette"
fi
CC=clang CXX=clang++ cmake -S "$here" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DROULETTE_SANITIZE=ON -DROULETTE_FUZZ=ON
cmake --build "$sanitized"

status=0
(cd "$build" && ctest --output-on-failure --timeout 300 -j2) || status=1
(cd "$sanitized" && ctest --output-on-failure --timeout 300 -j2) || status=1
exit $status
