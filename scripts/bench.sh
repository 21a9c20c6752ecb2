#!/usr/bin/env bash
# Optional: builds the benchmarks when needed, runs every one of them and prints one table
# of what each measured against its baseline in the same run (measure, ours, baseline,
# ratio). Each benchmark's own output is kept in build/bench-logs/.
#   WORKSTATIONS=N WORKSTATION_SECONDS=S   the workstations benchmark's size (20, 60)
#   BENCH_ONLY="fb views"                  run only these (fb pipes widgets views fee fee10m chart history
#                                          startup workstations roundtrips); fee10m is the fee view
#                                          at ten million sales
#   BENCH_CHART_SALES=N                    sales the chart benchmark fills (10,000,000)
#   BENCH_HISTORY_SESSIONS=N               sessions the history benchmark fills (1,000,000)
set -euo pipefail
. "$(dirname "$0")/common.sh"
prepare_firebird

BUILD="$TARVEN_ROOT/build"
ALL=(fb pipes widgets views fee fee10m chart history startup workstations roundtrips)
read -r -a CHOSEN <<< "${BENCH_ONLY:-${ALL[*]}}"

declare -A TARGET=(
  [fb]=bench_fb_open [pipes]=bench_pipes [widgets]=bench_widgets_search [views]=bench_views
  [fee]=bench_fee [fee10m]=bench_fee [chart]=bench_chart [history]=bench_history [startup]=bench_startup
  [workstations]=bench_workstations [roundtrips]=bench_roundtrips
)
targets=()
for b in "${CHOSEN[@]}"; do
  [ -n "${TARGET[$b]:-}" ] || { log "no benchmark named $b (${ALL[*]})"; exit 2; }
  targets+=("${TARGET[$b]}")
done
# The start-up benchmark starts the program itself.
[[ " ${CHOSEN[*]} " == *" startup "* ]] && targets+=(tarven tarven-connfile bench_startup_profile)
cmake -S "$TARVEN_ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target "${targets[@]}"

export TARVEN_SOURCE_DIR="$TARVEN_ROOT" QT_QPA_PLATFORM=offscreen
LOGS="$BUILD/bench-logs"
mkdir -p "$LOGS"
failed=()
for b in "${CHOSEN[@]}"; do
  exe="$BUILD/bench/${b%10m}/${TARGET[$b]}"
  args=()
  [ "$b" = fee10m ] && args=(--sales 10000000)
  [ "$b" = workstations ] && args=(--workstations "${WORKSTATIONS:-20}" --seconds "${WORKSTATION_SECONDS:-60}")
  log "running $b (load: $(cut -d' ' -f1-3 /proc/loadavg))"
  if ! "$exe" "${args[@]}" >"$LOGS/$b.log" 2>"$LOGS/$b.err"; then
    failed+=("$b")
    log "$b failed: see $LOGS/$b.log and $LOGS/$b.err"
  fi
  # Where start-up time goes, step by step, kept beside the start-up figures.
  if [ "$b" = startup ]; then
    "$BUILD/bench/startup/bench_startup_profile" >>"$LOGS/$b.log" 2>>"$LOGS/$b.err" || failed+=(startup-profile)
  fi
done

echo
{
  echo "measure|ours|baseline|ratio"
  for b in "${CHOSEN[@]}"; do
    sed -n 's/^RESULT|//p' "$LOGS/$b.log" 2>/dev/null || true
  done
} | awk -F'|' '{ printf "%-62s %16s %16s %7s\n", $1, $2, $3, $4 }'
if [ ${#failed[@]} -gt 0 ]; then
  log "failed: ${failed[*]}"
  exit 1
fi
