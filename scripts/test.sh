#!/usr/bin/env bash
# Sets everything up (packages, Firebird, database user), builds and runs the whole test
# suite through CTest; then builds again with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs the suite once more. TARVEN_SANITIZE=0 skips the second pass. Before anything it
# checks the README's and docs' links; after the plain pass, that the tests took every
# picture the README shows.
set -euo pipefail
. "$(dirname "$0")/common.sh"
"$TARVEN_ROOT/scripts/check-docs.sh"
prepare_firebird
prepare_print_queue
remove_stale_test_databases
log "$(free_disk_mb) MB free on disk"

build_tree "$TARVEN_ROOT/build"
# Pictures older than this mark were not taken by this run's tests.
picture_mark=$(mktemp)
trap 'rm -f "$picture_mark"' EXIT
(cd "$TARVEN_ROOT/build" && ctest --output-on-failure -j2)
check_pictures_taken "$TARVEN_ROOT/build/artifacts" "$picture_mark"

if [ "${TARVEN_SANITIZE:-1}" != 0 ]; then
  make_room_for_sanitizer_tree "$TARVEN_ROOT/build" "$TARVEN_ROOT/build-sanitize"
  build_tree "$TARVEN_ROOT/build-sanitize" -DTARVEN_SANITIZE=ON
  # fbclient keeps process-wide caches until exit; leaks are not what this pass looks for.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd "$TARVEN_ROOT/build-sanitize" && ctest --output-on-failure -j2 -LE nosanitize)
fi
