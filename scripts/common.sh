# Shared by the set-up, run and test scripts: package install, Firebird start, build.
# Everything here is idempotent: run it as often as you like.

TARVEN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FB_DATA_DIR=${FB_DATA_DIR:-/var/lib/firebird/3.0/data}
FB_HOST=${FB_HOST:-localhost}
TARVEN_DB_USER=${TARVEN_DB_USER:-TARVEN}
TARVEN_DB_PASSWORD=${TARVEN_DB_PASSWORD:-tarven3}
SYSDBA_PASSWORD_FILE=/etc/firebird/3.0/SYSDBA.password

# Debian packages the build, the program and the tests need.
TARVEN_PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  # lrelease: the Indonesian translation of Qt's dialogs is compiled at build time.
  qt6-l10n-tools
  firebird3.0-server firebird3.0-utils firebird-dev
  xvfb x11vnc xdotool x11-apps imagemagick poppler-utils fonts-dejavu-core
  # run.sh without a display: a window manager on the virtual display, so the program
  # opens maximised and dialogs are framed, as on a desktop (xprop tells when it is ready).
  openbox x11-utils
  # The Debian package: its checker, and what it depends on beyond the libraries.
  lintian qt6-qpa-plugins fonts-crosextra-carlito
  # The fee view's chart of the monthly sums.
  qt6-charts-dev
  # Printing: the print queue's state is asked of CUPS before a job is sent; the tests
  # print to a real queue whose "printer" writes PDF files.
  libcups2-dev cups printer-driver-cups-pdf
  # The menu entry's checker, and a launcher that lists it for the README's picture.
  desktop-file-utils rofi
  # The language test reads Qt's dialogs through the accessibility bus of its own session bus.
  dbus-daemon at-spi2-core
  # The GUI tests ping the program's window over X11 to tell that its event loop turns.
  libxcb1-dev
)

log() { printf '[tarven] %s\n' "$*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
  local missing=()
  for p in "${TARVEN_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    log "packages: all present"
    return
  fi
  log "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -q
  # With recommends: Xvfb and the fonts the GUI tests draw with come in that way.
  as_root apt-get install -y -q "${missing[@]}"
}

sysdba_password() {
  # Debian's package leaves the generated SYSDBA password here.
  as_root sh -c ". $SYSDBA_PASSWORD_FILE && printf %s \"\$ISC_PASSWORD\""
}

firebird_listening() {
  (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null
}

start_firebird() {
  if ! pidof fbguard >/dev/null 2>&1 && ! pidof firebird >/dev/null 2>&1; then
    log "starting the Firebird server"
    as_root /etc/init.d/firebird3.0 start >/dev/null || true
  fi
  for _ in $(seq 1 60); do
    firebird_listening && { log "Firebird listens on 3050"; return; }
    sleep 0.5
  done
  log "Firebird did not start"; return 1
}

# Runs an isql script as SYSDBA (no database named: the script attaches or creates).
isql_sysdba() {
  ISC_USER=SYSDBA ISC_PASSWORD="$(sysdba_password)" isql-fb -q -b "$@"
}

# The program's database user, allowed to create databases (the demo database and the
# tests' own databases are created by it, so it owns them and needs no grants).
create_db_user() {
  local admin_db="$FB_HOST:$FB_DATA_DIR/tarven-admin.fdb"
  if ! as_root test -f "$FB_DATA_DIR/tarven-admin.fdb"; then
    isql_sysdba <<SQL >/dev/null
create database '$admin_db';
commit;
SQL
  fi
  isql_sysdba <<SQL >/dev/null
connect '$admin_db';
create or alter user $TARVEN_DB_USER password '$TARVEN_DB_PASSWORD';
commit;
grant create database to user $TARVEN_DB_USER;
commit;
SQL
  log "database user $TARVEN_DB_USER ready"
}

# build_tree DIR [CMAKE_OPTION...]; BUILD_TARGETS="a b" builds only those targets.
build_tree() {
  local dir=$1; shift
  cmake -S "$TARVEN_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  # shellcheck disable=SC2086 # the targets are words
  cmake --build "$dir" -j"$(nproc)" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
}

# Free disk in MB where the build trees are.
free_disk_mb() { df -Pm "$TARVEN_ROOT" | awk 'NR == 2 { print $4 }'; }

# A sanitizer tree takes about 2.2 GB (a test executable each, linking the whole program with
# the sanitizers). Where the disk cannot hold it beside the plain tree, the plain tree's
# outputs go first (its tests ran already) rather than the build failing half-way.
readonly SANITIZER_TREE_MB=3000
make_room_for_sanitizer_tree() {
  local plain=$1 sanitizer=$2 free
  [ -d "$sanitizer" ] && return # a tree there already holds most of its room
  free=$(free_disk_mb)
  [ "$free" -lt "$SANITIZER_TREE_MB" ] || return 0
  log "only $free MB free on disk: removing the plain build's outputs before the sanitizer build"
  cmake --build "$plain" --target clean
  log "$(free_disk_mb) MB free"
}

# Creates a database owned by the program's user from the schema (and optional data
# scripts). Replaces an existing file only when asked to.
create_database() {
  local path=$1; shift
  local replace=${REPLACE:-0}
  if as_root test -f "$path"; then
    [ "$replace" = 1 ] || { log "database $path exists"; return; }
    as_root rm -f "$path"
  fi
  {
    echo "create database '$FB_HOST:$path' user '$TARVEN_DB_USER' password '$TARVEN_DB_PASSWORD' default character set WIN1252;"
    for f in "$@"; do cat "$f"; echo; done
    echo "commit;"
  } | isql-fb -q -b
  log "database $path created"
}

prepare_firebird() {
  install_packages
  start_firebird
  create_db_user
}

# The print queue the printing test sends its jobs to: a cups-pdf printer writing each job
# as a PDF into /var/spool/cups-pdf/TarvenPDF/<account>/ (tests/report/tst_statement_cups
# reads it there).
TARVEN_TEST_PRINTER=TarvenPDF
TARVEN_TEST_PRINTER_PPD=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd

cups_running() { lpstat -r 2>/dev/null | grep -q 'is running'; }

start_cups() {
  cups_running && return
  log "starting the CUPS scheduler"
  # No systemd on these machines: the init script, or the daemon itself.
  as_root /etc/init.d/cups start >/dev/null 2>&1 || as_root cupsd || true
  for _ in $(seq 1 60); do
    cups_running && return
    sleep 0.5
  done
  log "CUPS did not start"; return 1
}

# Starts CUPS and makes the test's PDF queue, enabled and accepting (a test killed in the
# middle may have left it stopped or rejecting).
prepare_print_queue() {
  start_cups
  local spool=/var/spool/cups-pdf/$TARVEN_TEST_PRINTER
  printf 'Out %s/${USER}\nAnonDirName %s/ANONYMOUS\n' "$spool" "$spool" |
    as_root tee "/etc/cups/cups-pdf-$TARVEN_TEST_PRINTER.conf" >/dev/null
  if ! lpstat -p "$TARVEN_TEST_PRINTER" >/dev/null 2>&1; then
    # lpadmin warns that printer drivers are deprecated; the PPD is cups-pdf's own.
    as_root lpadmin -p "$TARVEN_TEST_PRINTER" -E -v "cups-pdf:/$TARVEN_TEST_PRINTER" \
      -m "$TARVEN_TEST_PRINTER_PPD" 2>/dev/null
  fi
  # PDF jobs reach cups-pdf as PostScript; made by Cairo they keep their text readable
  # (the default renderer's output reads back as unrelated symbols).
  as_root lpadmin -p "$TARVEN_TEST_PRINTER" -o pdftops-renderer-default=pdftocairo
  as_root cupsenable "$TARVEN_TEST_PRINTER"
  as_root cupsaccept "$TARVEN_TEST_PRINTER"
  log "print queue $TARVEN_TEST_PRINTER ready (PDFs in $spool/<account>)"
}

# Test databases left behind by a killed test run.
remove_stale_test_databases() {
  as_root find "$FB_DATA_DIR" -maxdepth 1 -name 'tarven-test-*.fdb' -mmin +60 -delete 2>/dev/null || true
}

# The pictures the README and the documents in docs/ show, by file name
# (docs/screenshots/<name>.png), one a line.
readme_pictures() {
  cat "$TARVEN_ROOT/README.md" "$TARVEN_ROOT"/docs/*.md | grep -o 'screenshots/[A-Za-z0-9._-]*\.png' |
    sed 's|.*/||' | sort -u
}

# Only the package test, which installs system-wide as root and skips itself where an
# installation is present, takes the menu entry's picture.
picture_needs_package_test() { [ "$1" = package-menu-entry.png ]; }

# check_pictures_taken ARTIFACTS MARKER: each picture the README or docs/ show was written into
# ARTIFACTS after MARKER was made, that is by the tests of this run. Names the others.
check_pictures_taken() {
  local artifacts=$1 marker=$2 picture missing=()
  while IFS= read -r picture; do
    [ "$artifacts/$picture" -nt "$marker" ] && continue
    if picture_needs_package_test "$picture"; then
      log "WARNING: $picture not taken in this run (the package test needs root and a machine without the package)"
      continue
    fi
    missing+=("$picture")
  done < <(readme_pictures)
  if [ ${#missing[@]} -gt 0 ]; then
    log "ERROR: the README shows pictures the tests of this run did not take: ${missing[*]}"
    log "(a view's test no longer takes it, or the README names a picture no test takes; see build/artifacts/)"
    return 1
  fi
  log "every picture the README shows was taken in this run; scripts/screenshots.sh copies them to docs/screenshots/"
}
