#!/usr/bin/env bash
# Builds what is stale and runs every test: the host tests under the sanitizers,
# a short fuzzing smoke run, and the Windows tests under Wine on a private Xvfb
# display. Ends with ctest's summary. Pass ctest arguments through, e.g. -R Sjis.
set -uo pipefail
cd "$(dirname "$0")"
source tests/support/wine-env.sh

[ -f "$QV_BUILD/fuzz/CMakeCache.txt" ] && [ -f "$QV_PRISTINE/.qv-ready" ] || { echo "test: run ./setup.sh first" >&2; exit 1; }
# One ctest run covers every configuration. The Windows tests come first: the
# lock files of a test program set the properties of every test of a name read
# before them, and the host build runs the pure tests under the same names.
printf 'subdirs("win")\nsubdirs("host")\nsubdirs("fuzz")\n' >"$QV_BUILD/CTestTestfile.cmake"
jobs=$(nproc)
for cfg in win host fuzz; do
  cmake --build "$QV_BUILD/$cfg" -j"$jobs" >"$QV_BUILD/build-$cfg.log" 2>&1 || { cat "$QV_BUILD/build-$cfg.log"; echo "test: build of $cfg failed" >&2; exit 1; }
done

# Desktops: one (number 0) for ctest itself and the tests that hold no lock,
# and N more that ctest hands out, one test at a time each (tests/CMakeLists.txt).
# N: QV_DESKTOPS, else three for four cores (the tests mostly wait on windows;
# with one a core, tests that time real input failed now and then on a busy
# machine) and 1 GB of free memory each (a desktop with its test took about
# 0.3 GB), never more than the tests run at once (-j).
parallel=$jobs
prev=""
for a in "$@"; do
  case "$prev:$a" in
    -j:[0-9]* | --parallel:[0-9]*) parallel=$a ;;
    *:-j[0-9]*) parallel=${a#-j} ;;
    *:--parallel=[0-9]*) parallel=${a#--parallel=} ;;
  esac
  prev=$a
done
if [ -n "${QV_DESKTOPS:-}" ]; then
  desktops=$QV_DESKTOPS
else
  free_gb=$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)
  desktops=$((jobs * 3 / 4))
  [ "$free_gb" -lt "$desktops" ] && desktops=$free_gb
fi
[ "$desktops" -gt "$parallel" ] && desktops=$parallel
[ "$desktops" -lt 1 ] && desktops=1

desk="$QV_BUILD/wine/desktops"
cleanup() {
  for d in "$desk"/*/; do qv_stop_desktop "${d%/}" & done
  wait
  rm -rf "$desk"
}
trap cleanup EXIT

# Each desktop starts from a fresh copy of the pristine prefix, so no run sees
# what an earlier one left. Wine's services must run before ctest: started
# from inside it they inherit its output pipe and ctest waits for them forever.
rm -rf "$desk" "$QV_BUILD/wine/prefix"
keepalive="$QV_BUILD/win/tests/qv_keepalive.exe"
for i in $(seq 0 "$desktops"); do qv_start_desktop "$desk/$i" "$keepalive" & done
failed=0
for i in $(seq 0 "$desktops"); do wait -n || failed=1; done
[ "$failed" = 0 ] || { echo "test: a desktop (display, wineserver or keep-alive program) did not start" >&2; exit 1; }
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"desktop": ['
  for i in $(seq 1 "$desktops"); do printf '%s{"id": "%s", "slots": 1}' "$([ "$i" = 1 ] || echo ", ")" "$i"; done
  printf ']}]}\n'
} >"$desk/resources.json"
export QV_DESKTOPS_DIR="$desk"
source "$desk/0/env"
QV_WINE_HOME=$HOME
echo "test: $desktops desktops for the tests that hold a lock, one for the others"

cd "$QV_BUILD"
# A test that fails is run once more before it counts as failed: a few window
# tests depend on Wine's timing when every core is busy. A real fault fails twice,
# and a test that passed only on its second try is named at the end: it is a
# flaky test to fix, not a pass to forget.
out="$QV_BUILD/ctest-output.log"
qv_wine_env ctest -j"$jobs" --resource-spec-file "$desk/resources.json" --output-on-failure --repeat until-pass:2 "$@" 2>&1 | tee "$out"
rc=${PIPESTATUS[0]}
# ctest prints a repeated attempt without the "n/N" counter in front.
retried=$(grep -aE '^ +Test +#[0-9]+: [^ ]+ \.* +Passed' "$out" | sed -E 's/^ +Test +#[0-9]+: ([^ ]+) .*/\1/' | sort -u)
if [ -n "$retried" ]; then
  echo
  echo "test: passed only on the second try (flaky, fix the cause):"
  printf '  %s\n' $retried
  # The summary stays the last line.
  grep -aE '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$out" | tail -n 1
fi
exit "$rc"
