#!/usr/bin/env bash
# Builds the Debian package quillmere_<version>_<architecture>.deb in
# build-package/, with the compiler and linker flags Debian builds its own
# packages with, and its dependencies worked out from the binaries.
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-shlibdeps (dpkg-dev) and file work out the dependencies.
bash tools/deps.sh dpkg-dev file
# Every hardening feature that Debian knows of (bindnow too).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
    cmake --preset package --fresh >/dev/null
cmake --build --preset package
rm -f build-package/quillmere_*.deb
(cd build-package && cpack -G DEB)

version=$(sed -n 's/^project(Quillmere VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="build-package/quillmere_${version}_$(dpkg --print-architecture).deb"
if [ ! -f "$deb" ]; then
    echo "tools/package.sh: cpack did not make $deb" >&2
    exit 1
fi
echo "The package: $deb"
echo "Install it with: sudo apt install ./$deb"
