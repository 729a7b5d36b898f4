#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running need, with
# --tests also those that the tests need, and any further packages named as
# arguments, when any of them is missing:
# as root directly, otherwise through sudo. Without either it names the
# missing packages and the command that installs them, and fails.
set -euo pipefail

# What building and running every program needs: the window, quillmere-cli
# and both stand-ins.
packages=(
    cmake ninja-build g++ pkgconf                        # building
    qt6-base-dev libcurl4-openssl-dev libboost-regex-dev # the libraries
    libpugixml-dev nlohmann-json3-dev libqpdf-dev        # the second service's XML, JSON, PDF joining
    libssl-dev                                           # its stand-in's HTTPS
    zlib1g-dev                                           # its stand-in's Flate bomb
    qt6-l10n-tools qt6-translations-l10n                 # the window's translations, Qt's own
    libwayland-dev wayland-protocols                     # the window's own Wayland requests
    libsecret-1-dev                                      # the EPO key in the desktop's keyring
    fonts-ipafont-gothic                                 # Japanese text in the window (and its tests)
)
# What the tests add.
test_packages=(
    libgtest-dev libbenchmark-dev                        # tests, bench_page_reading
    openssl                                              # the test certificate
    xvfb openbox x11-utils xdotool fonts-dejavu-core     # the window's tests
    qt6-wayland weston sway xwayland                     # the window's tests on Wayland
    curl                                                 # bench/run.sh's yardstick
    bindfs fuse3                                         # a file system without unnamed files
    gnome-keyring libsecret-tools dbus                   # a real Secret Service
)

if [ "${1:-}" = --tests ]; then
    shift
    packages+=("${test_packages[@]}")
fi
packages+=("$@")

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
    echo "tools/deps.sh: this is not a Debian system (no dpkg-query or apt-get); install by hand: ${packages[*]}" >&2
    exit 1
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

install=(apt-get install -y -q --no-install-recommends "${missing[@]}")
frontend=DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-noninteractive}
if [ "$(id -u)" -eq 0 ]; then
    as_root=(env "$frontend")
elif command -v sudo >/dev/null; then
    # sudo drops the caller's environment; a variable given on its command
    # line reaches apt-get.
    as_root=(sudo "$frontend")
else
    echo "tools/deps.sh: missing packages: ${missing[*]}; there is no sudo, so run as root: apt-get update && ${install[*]}" >&2
    exit 1
fi

echo "Installing: ${missing[*]}"
if ! "${as_root[@]}" apt-get update -q || ! "${as_root[@]}" "${install[@]}"; then
    echo "tools/deps.sh: could not install ${missing[*]}; run as root: apt-get update && ${install[*]}" >&2
    exit 1
fi

# Font packages' own scripts may change a font folder after the system's font
# cache was built (xfonts-utils writes fonts.dir files): fontconfig would then
# write a cache of its own into every user's home at a program's first start.
if command -v fc-cache >/dev/null && ! "${as_root[@]}" fc-cache --system-only; then
    echo "tools/deps.sh: warning: the system's font cache could not be rebuilt (fc-cache --system-only)" >&2
fi
