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
    qt6-base-dev qt6-base-private-dev libsdl2-mixer-dev
    fonts-comic-neue fonts-wine fonts-dejavu-core
    libbenchmark-dev
    qt6-svg-dev desktop-file-utils appstream dpkg-dev lintian
    pulseaudio pulseaudio-utils
    xvfb xdotool imagemagick libxcb1-dev
    dbus-daemon at-spi2-core
    libx11-dev libxtst-dev libxext-dev libxdamage-dev
    xfwm4 x11-utils weston xwayland qt6-wayland libwayland-dev
    clang libclang-rt-14-dev llvm clang-format git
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

if [ "$mode" = run ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROULETTE_WERROR=OFF
    cmake --build "$build"
    exec "$build/bin/roulette"
fi

status=0
# A file that clang-format would change fails the test command; the build goes on, so that
# one run shows every kind of fault.
if ! (cd "$here" && git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror); then
    echo "setup.sh: the files above are not formatted; run clang-format -i on them" >&2
    status=1
fi
# Warnings are errors in both builds of the test command, so that a new one fails it.
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DROULETTE_WERROR=ON
cmake --build "$build"
CC=clang CXX=clang++ cmake -S "$here" -B "$sanitized" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DROULETTE_SANITIZE=ON -DROULETTE_FUZZ=ON -DROULETTE_WERROR=ON
cmake --build "$sanitized"

(cd "$build" && ctest --output-on-failure --timeout 300 -j2) || status=1
(cd "$sanitized" && ctest --output-on-failure --timeout 300 -j2) || status=1
exit $status
