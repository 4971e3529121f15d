#!/usr/bin/env bash
# Key latency in the editor's icon chooser. Starts the editor under Wine on a
# private Xvfb display on an Edit request, types a path into the command
# dialog's comment box (a plain edit) and then into the icon chooser's file
# box with the driver (bench/IconChooserDriver.cpp), and prints per key the
# milliseconds until the editor takes the next key, and how long after the
# last key the chooser lists the file's icons. Runs pinned to one core.
# Usage: bench/run-icon-chooser-bench.sh [core] [rounds] [path]
#   path: what is typed, default C:\windows\system32\shell32.dll.
# QV_ICON_BENCH_EDITOR names another QVEditor.exe to measure (an older build).
set -euo pipefail
cd "$(dirname "$0")/.."
core=${1:-1}
rounds=${2:-1}
path=${3:-'C:\windows\system32\shell32.dll'}
if [ -z "${QV_ICON_BENCH_PINNED:-}" ]; then
  exec env QV_ICON_BENCH_PINNED=1 taskset -c "$core" "$0" "$@"
fi
source tests/support/wine-env.sh
win="$QV_BUILD/win"
cmake --build "$win" --target QVEditor icon_chooser_driver -j"$(nproc)" >/dev/null

qv_bench_session icon-chooser 121 || { echo "icon chooser bench: no Xvfb display could be started" >&2; exit 1; }

# The install layout: the editor in Files, shared user data with one keyword.
mkdir -p "$work/Files" "$work/Users/All Users/Items" "$work/Users/All Users/Icons"
: >"$work/Users/UseSameData.ini"
printf 'version=150103\r\n' >"$work/Users/All Users/quorvane.ini"
printf 'memo\tType=0\tCommand=C:\\\\windows\\\\notepad.exe\r\n' >"$work/Users/All Users/Items/%.vane"
cp "${QV_ICON_BENCH_EDITOR:-$win/dist/Files/QVEditor.exe}" "$work/Files/QVEditor.exe"

winpath() { echo "Z:${1//\//\\}"; }
qv_wine_env wine "$win/bench/icon_chooser_driver.exe" --exe "$(winpath "$work/Files/QVEditor.exe")" \
  --dir "$(winpath "$work")" --keyword memo --path "$path" --rounds "$rounds" </dev/null 2>&1 |
  iconv -f CP932 -t UTF-8 | grep -v "^wine: "
