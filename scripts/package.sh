#!/bin/bash
# Builds the Debian package dist/tarven_<version>_amd64.deb and checks it with lintian.
# The build tree build-package/ is compiled with Debian's hardening flags (dpkg-buildflags);
# BUILD_DIR and OUT_DIR choose other folders.
set -euo pipefail
. "$(dirname "$0")/common.sh"

BUILD_DIR=${BUILD_DIR:-$TARVEN_ROOT/build-package}
OUT_DIR=${OUT_DIR:-$TARVEN_ROOT/dist}

install_packages
# Every hardening feature, bind-now included.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
# Only what the package holds is built; the tests are not needed for it.
cmake -S "$TARVEN_ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=None -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target tarven tarven-connfile tarven_packaging_docs
mkdir -p "$OUT_DIR"
(cd "$BUILD_DIR" && cpack -G DEB -B "$OUT_DIR" >/dev/null)
rm -rf "$OUT_DIR/_CPack_Packages"
deb=$(ls "$OUT_DIR"/tarven_*_amd64.deb | sort -V | tail -n 1)
log "package: $deb"
lintian --fail-on error,warning "$deb"
log "lintian: no errors, no warnings"
