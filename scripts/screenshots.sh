#!/usr/bin/env bash
# Refreshes the README's pictures: runs the tests that take them (the GUI tests under Xvfb,
# the fee statement's printed page, and the package test when run as root), then copies
# exactly the pictures the README shows from build/artifacts/ to docs/screenshots/ and
# removes the ones it no longer shows. Fails when a picture the README shows was not taken.
set -euo pipefail
. "$(dirname "$0")/common.sh"

build="$TARVEN_ROOT/build"
artifacts="$build/artifacts"
shots="$TARVEN_ROOT/docs/screenshots"
tests=(tst_gui_shell tst_gui_master tst_gui_fee tst_gui_history tst_fee_statement)
[ "$(id -u)" -eq 0 ] && tests+=(tst_package)

# The README names each picture as docs/screenshots/<name>.png.
mapfile -t pictures < <(readme_pictures)
[ ${#pictures[@]} -gt 0 ] || { log "the README shows no picture"; exit 1; }

prepare_firebird
remove_stale_test_databases
BUILD_TARGETS="${tests[*]}" build_tree "$build"

# A picture left from an earlier run must not pass for a fresh one.
mkdir -p "$artifacts"
for picture in "${pictures[@]}"; do rm -f "$artifacts/$picture"; done

regex="^($(IFS='|'; echo "${tests[*]}"))\$"
# The clerk's guide shows these pictures: Qt's own dialogs in Indonesian, whatever the
# machine's language.
export TARVEN_LANG=id
(cd "$build" && ctest --output-on-failure -R "$regex")

missing=()
for picture in "${pictures[@]}"; do
  if [ -f "$artifacts/$picture" ]; then
    cp "$artifacts/$picture" "$shots/$picture"
  elif picture_needs_package_test "$picture" && [ "$(id -u)" -ne 0 ]; then
    # Only the package test, which installs system-wide, takes it.
    log "WARNING: $picture kept as it was: the package test needs root"
  else
    missing+=("$picture")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  log "ERROR: the tests took no ${missing[*]} (see build/artifacts/)"
  exit 1
fi

for file in "$shots"/*.png; do
  name=$(basename "$file")
  printf '%s\n' "${pictures[@]}" | grep -qxF "$name" || { rm -f "$file"; log "removed $name: the README no longer shows it"; }
done
log "docs/screenshots/ refreshed: ${pictures[*]}"
