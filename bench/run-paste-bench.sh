#!/usr/bin/env bash
# A long paste in the real launcher window: writes a store of 1,000 keywords
# with one keyword "recorder" more, starts the launcher under Wine on a
# private Xvfb display, and pastes texts of 10, 30 and 100 KB (words and
# blanks, and one long word) into the empty box and after "recorder " with
# Ctrl+V (bench/PasteDriver.cpp). Prints per text the median and worst
# milliseconds until the launcher answers with its window painted, and the
# characters the box holds. Everything runs pinned to one core.
# Usage: bench/run-paste-bench.sh [core] [rounds]
# QV_PASTE_LAUNCHER names another quorvane.exe to measure (an older build).
set -euo pipefail
cd "$(dirname "$0")/.."
core=${1:-1}
rounds=${2:-3}
if [ -z "${QV_PASTE_PINNED:-}" ]; then
  exec env QV_PASTE_PINNED=1 taskset -c "$core" "$0" "$@"
fi
source tests/support/wine-env.sh
win="$QV_BUILD/win"
cmake --build "$win" --target quorvane MakeKeywordStore paste_driver -j"$(nproc)" >/dev/null

qv_bench_session paste 130 || { echo "paste: no Xvfb display could be started" >&2; exit 1; }

winpath() { echo "Z:${1//\//\\}"; }
run() { qv_wine_env wine "$@" </dev/null 2>&1 | iconv -f CP932 -t UTF-8 | grep -v "^wine: "; }

folder="$work/store"
mkdir -p "$folder"
run "$win/bench/MakeKeywordStore.exe" "$(winpath "$folder")" 1000
printf 'recorder\tType=0\tCommand=C:\\\\windows\\\\notepad.exe\r\n' >>"$folder/Users/All Users/Items/%.vane"
cp "${QV_PASTE_LAUNCHER:-$win/dist/quorvane.exe}" "$folder/quorvane.exe"
echo "core $core, $rounds rounds; into the empty box:"
run "$win/bench/paste_driver.exe" --exe "$(winpath "$folder/quorvane.exe")" --dir "$(winpath "$folder")" --rounds "$rounds"
echo "after \"recorder \":"
run "$win/bench/paste_driver.exe" --exe "$(winpath "$folder/quorvane.exe")" --dir "$(winpath "$folder")" --rounds "$rounds" \
  --keyword recorder
