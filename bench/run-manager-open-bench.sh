#!/usr/bin/env bash
# The keyword manager's start at 3, 10,000 and 100,000 keywords: from the start
# of QVEditor.exe to its window on screen and to a usable tree, beside a bare
# tree view (bench/TreeStandIn.cpp) filled with the same nodes in the same run.
# The stores are those of the latency benchmark (bench/MakeKeywordStore.cpp).
# Prints per store the medians of the rounds, the worst, the nodes and the
# largest working set, and the manager's time as a multiple of the stand-in's
# and its working set as a multiple of the group files. A count with "r"
# ("675000r") puts every keyword in the root group: one large group file; one
# with "g" ("20000g") gives that many groups of five keywords, each in a file
# of its own, beside three keywords in the root. One with "q" ("100000q")
# also starts the manager with a dialog-less request 400 ms into its load and a
# plain start once that start has ended, and tells the load's time beside the load alone,
# how long the later starts took, whether one showed a box, and the window in
# front at the end.
# Usage: bench/run-manager-open-bench.sh [rounds] [counts]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-3}
counts=${2:-3 10000 100000}
source tests/support/wine-env.sh
win="$QV_BUILD/win"
cmake --build "$win" --target QVEditor MakeKeywordStore manager_open_driver tree_standin -j"$(nproc)" >/dev/null

qv_bench_session manageropen 130 || { echo "manager open: no Xvfb display could be started" >&2; exit 1; }

winpath() { echo "Z:${1//\//\\}"; }
run() { qv_wine_env wine "$@" </dev/null 2>&1 | iconv -f CP932 -t UTF-8 | grep -v "^wine: "; }
usable() { sed -n 's/.*usable tree *\([0-9]*\) ms median.*/\1/p' <<<"$1"; }

echo "$rounds rounds; milliseconds from the start"
peak() { sed -n 's/.*peak *\([0-9]*\) MB.*/\1/p' <<<"$1"; }

for s in $counts; do
  n=${s%%[rgq]*}
  flags=()
  [[ "$s" == *r* ]] && flags+=(--root-only)
  [[ "$s" == *g* ]] && { flags+=(--group-files "$n"); n=3; }
  folder="$work/store$s"
  mkdir -p "$folder"
  run "$win/bench/MakeKeywordStore.exe" "$(winpath "$folder")" "$n" "${flags[@]}" | sed "s/^/store $s: /"
  data=$(find "$folder/Users/All Users/Items" -name "*.vane" -print0 | xargs -0 cat | wc -c)
  echo "store $s: group files $((data / 1000000)) MB"
  cp "$win/dist/Files/QVEditor.exe" "$folder/Files/QVEditor.exe"
  items="$(winpath "$folder/Users/All Users/Items")"
  bare=$(run "$win/bench/manager_open_driver.exe" --exe "$(winpath "$win/bench/tree_standin.exe")" \
    --args "\"$items\"" --class QvTreeStandIn --label "stand-in $s" --rounds "$rounds")
  echo "$bare"
  real=$(run "$win/bench/manager_open_driver.exe" --exe "$(winpath "$folder/Files/QVEditor.exe")" \
    --dir "$(winpath "$folder/Files")" --class TRZEditorMain --label "manager $s" --rounds "$rounds")
  echo "$real"
  b=$(usable "$bare"); m=$(usable "$real")
  [ -n "$b" ] && [ -n "$m" ] && [ "$b" -gt 0 ] && awk -v m="$m" -v b="$b" -v n="$s" \
    'BEGIN { printf "manager %s: %.1f times the stand-in\n", n, m / b }' || true
  if [[ "$s" == *q* ]]; then
    asked=$(run "$win/bench/manager_open_driver.exe" --exe "$(winpath "$folder/Files/QVEditor.exe")" \
      --dir "$(winpath "$folder/Files")" --class TRZEditorMain --label "request $s" --rounds "$rounds" \
      --during 400 --request "Action=New Keyword=q5_1 Command=notepad.exe ShowDialog=0")
    echo "$asked"
    q=$(usable "$asked")
    [ -n "$q" ] && [ -n "$m" ] && [ "$m" -gt 0 ] && awk -v q="$q" -v m="$m" -v n="$s" \
      'BEGIN { printf "manager %s: with a request during the load %.1f times the load alone\n", n, q / m }' || true
  fi
  pb=$(peak "$bare"); pm=$(peak "$real")
  [ -n "$pb" ] && [ -n "$pm" ] && [ "$data" -gt 1000000 ] && awk -v pm="$pm" -v pb="$pb" -v d="$data" -v n="$s" \
    'BEGIN { printf "manager %s: working set %.1f times the group files (the stand-in %.1f)\n", n, pm * 1048576 / d, pb * 1048576 / d }' || true
done
