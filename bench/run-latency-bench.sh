#!/usr/bin/env bash
# Keystroke latency in the real launcher window. Writes keyword stores of
# 10,000 and 100,000 keywords (and with "all", 100,000 in the root group),
# starts the launcher on each under Wine on a private Xvfb display, and types
# key scripts into it with the driver (bench/LatencyDriver.cpp); the same driver
# on a bare edit-and-list stand-in gives the floor. Everything runs pinned to
# one core. Prints per store and kind of key the median, 90th percentile and
# worst milliseconds from the key to the last change of the popup or the edit,
# the start-up times and the launcher's working set after the run.
# Usage: bench/run-latency-bench.sh [core] [rounds] [stores]
#   stores: keyword counts, default "10000 100000"; a count with "r" after it
#   ("100000r") puts every keyword in the root group, one with "p" ("10000p")
#   sets the window plain: no scroll bar on the popup and no widening box, the
#   two features whose drawing costs most under Wine. "rp" gives both. One
#   with "h" ("10000h") leaves a save cut off in the store whose root file
#   another program holds open for the whole run: the save cannot be ended.
# QV_LATENCY_LAUNCHER names another quorvane.exe to measure (an older build).
set -euo pipefail
cd "$(dirname "$0")/.."
core=${1:-1}
rounds=${2:-2}
stores=${3:-10000 100000}
# Everything started from here (Xvfb, wineserver, the programs) inherits the core.
if [ -z "${QV_LATENCY_PINNED:-}" ]; then
  exec env QV_LATENCY_PINNED=1 taskset -c "$core" "$0" "$@"
fi
source tests/support/wine-env.sh
win="$QV_BUILD/win"
cmake --build "$win" --target quorvane MakeKeywordStore latency_driver latency_standin -j"$(nproc)" >/dev/null

qv_bench_session latency 120 || { echo "latency: no Xvfb display could be started" >&2; exit 1; }

winpath() { echo "Z:${1//\//\\}"; }
# Wine's own notices (a volume label it cannot read) are left out.
run() { qv_wine_env wine "$@" </dev/null 2>&1 | iconv -f CP932 -t UTF-8 | grep -v "^wine: "; }

echo "core $core, $rounds rounds of 12 words; milliseconds from the key to the last change"
run "$win/bench/latency_driver.exe" --exe "$(winpath "$win/bench/latency_standin.exe")" --class QvLatencyStandIn \
  --label stand-in --rounds "$rounds" --raw "$(winpath "$work/stand-in.txt")"
for s in $stores; do
  n=${s%%[rph]*}
  folder="$work/store$s"
  mkdir -p "$folder"
  flags=()
  [[ "${s#"$n"}" == *r* ]] && flags+=(--root-only)
  [[ "${s#"$n"}" == *p* ]] && flags+=(--plain-window)
  hold=()
  [[ "${s#"$n"}" == *h* ]] && flags+=(--cut-save) && hold=(--hold "$(winpath "$folder/Users/All Users/Items/%.vane")")
  run "$win/bench/MakeKeywordStore.exe" "$(winpath "$folder")" "$n" "${flags[@]}" | sed "s/^/store $s: /"
  cp "${QV_LATENCY_LAUNCHER:-$win/dist/quorvane.exe}" "$folder/quorvane.exe"
  run "$win/bench/latency_driver.exe" --exe "$(winpath "$folder/quorvane.exe")" --dir "$(winpath "$folder")" \
    --class TZMRTMain --label "$s" --rounds "$rounds" --raw "$(winpath "$work/raw$s.txt")" "${hold[@]}"
done
[ -n "${QV_LATENCY_RAW:-}" ] && cp "$work"/raw*.txt "$work"/stand-in.txt "$QV_LATENCY_RAW"/ 2>/dev/null
true
