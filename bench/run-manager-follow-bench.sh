#!/usr/bin/env bash
# The keyword manager open beside the launcher on 3, 10,000 and 100,000
# keywords (the stores of bench/MakeKeywordStore.cpp): a launcher run (a
# keyword typed and Enter; the launcher saves the root group and hides) and a
# dialog-less request start (Action=New ... ShowDialog=0), each timed until
# the manager answers again, with its longest silence, and its tree checked
# against the group files after each (bench/ManagerFollowDriver.cpp). Beside
# it, per store, a bare tree view filled with the same nodes in the same run
# (bench/TreeStandIn.cpp), and the manager's times as multiples of that fill.
# Usage: bench/run-manager-follow-bench.sh [rounds] [counts]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
counts=${2:-3 10000 100000}
source tests/support/wine-env.sh
win="$QV_BUILD/win"
cmake --build "$win" --target quorvane QVEditor MakeKeywordStore manager_open_driver manager_follow_driver tree_standin \
  -j"$(nproc)" >/dev/null

qv_bench_session managerfollow 131 || { echo "manager follow: no Xvfb display could be started" >&2; exit 1; }

winpath() { echo "Z:${1//\//\\}"; }
run() { qv_wine_env wine "$@" </dev/null 2>&1 | iconv -f CP932 -t UTF-8 | grep -v "^wine: "; }
field() { sed -n "s/.*$1 *\([0-9]*\) ms median.*/\1/p" <<<"$2"; }

echo "$rounds rounds; milliseconds"
for n in $counts; do
  folder="$work/store$n"
  mkdir -p "$folder"
  run "$win/bench/MakeKeywordStore.exe" "$(winpath "$folder")" "$n" | sed "s/^/store $n: /"
  items="$folder/Users/All Users/Items"
  # The keyword the launcher runs: a program that ends at once and shows nothing.
  printf 'qvbenchrun\tType=0\tCommand=C:\\\\windows\\\\system32\\\\hostname.exe\r\n' >>"$items/%.vane"
  # Every run raises the keyword and saves.
  printf 'UpPriorityByRate=0\r\nUpPriorityCount=1\r\n' >>"$folder/Users/All Users/quorvane.ini"
  cp "$win/dist/quorvane.exe" "$folder/quorvane.exe"
  cp "$win/dist/Files/QVEditor.exe" "$folder/Files/QVEditor.exe"
  bare=$(run "$win/bench/manager_open_driver.exe" --exe "$(winpath "$win/bench/tree_standin.exe")" \
    --args "\"$(winpath "$items")\"" --class QvTreeStandIn --label "stand-in $n" --rounds "$rounds")
  echo "$bare"
  real=$(run "$win/bench/manager_follow_driver.exe" --folder "$(winpath "$folder")" --keyword qvbenchrun \
    --label "manager $n" --rounds "$rounds") || true
  echo "$real"
  b=$(sed -n 's/.*usable tree *\([0-9]*\) ms median.*/\1/p' <<<"$bare")
  l=$(field "answering again" "$real"); q=$(field "answering" "$(grep request <<<"$real")")
  [ -n "$b" ] && [ -n "$l" ] && [ -n "$q" ] && [ "$b" -gt 0 ] && awk -v l="$l" -v q="$q" -v b="$b" -v n="$n" \
    'BEGIN { printf "manager %s: a launcher run %.2f times the stand-in'"'"'s fill, a request %.2f times\n", n, l / b, q / b }' || true
done
