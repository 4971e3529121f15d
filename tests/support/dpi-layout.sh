#!/usr/bin/env bash
# Runs a Windows test program ($1) once on a desktop of each screen DPI given
# after it (the scaling a user sets: 120 = 125 %, 144 = 150 %, 192 = 200 %),
# each desktop with its own prefix copy, display and wineserver, side by side.
# Fails when any run fails; prints each run's output.
set -uo pipefail
cd "$(dirname "$0")/../.."
source tests/support/wine-env.sh
program=$1
shift
keepalive="$QV_BUILD/win/tests/qv_keepalive.exe"
[ -f "$keepalive" ] && [ -f "$QV_PRISTINE/.qv-ready" ] || { echo "dpi-layout: run ./setup.sh first" >&2; exit 1; }
base=$(mktemp -d "$QV_BUILD/wine/dpi.XXXXXX")
cleanup() {
  for d in "$base"/*/; do [ -d "$d" ] && qv_stop_desktop "${d%/}"; done
  rm -rf "$base"
}
trap cleanup EXIT

run_at() {
  local dpi=$1 d="$base/$1"
  qv_start_desktop "$d" "$keepalive" "$dpi" || { echo "dpi-layout: no desktop at $dpi DPI" >"$base/$dpi.log"; return 1; }
  (
    source "$d/env"
    export QV_WINE_HOME=$HOME
    cd "$(dirname "$program")" && qv_wine_env $QV_NO_ASLR wine "$program" </dev/null
  ) >"$base/$dpi.log" 2>&1
}

pids=()
for dpi in "$@"; do
  run_at "$dpi" &
  pids+=($!)
done
failed=0
i=0
for dpi in "$@"; do
  wait "${pids[$i]}" || failed=1
  echo "=== $dpi DPI ==="
  iconv -f cp932 -t utf-8 "$base/$dpi.log" 2>/dev/null || cat "$base/$dpi.log"
  i=$((i + 1))
done
[ "$failed" = 0 ] && echo "dpi-layout: passed at $* DPI" || echo "dpi-layout: failed" >&2
exit "$failed"
