#!/usr/bin/env bash
# Runs the keyword store's save benchmark under Wine: a save of one group of
# 10,000 keywords, alone and merging another store's change, beside a plain
# write of the same text. Takes a few seconds. Usage: bench/run-save-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source tests/support/wine-env.sh
exe="$QV_BUILD/win/bench/KeyWordSaveBench.exe"
cmake --build "$QV_BUILD/win" --target KeyWordSaveBench >/dev/null

# A prefix of its own, so that a test run in progress is not disturbed.
export WINEPREFIX="$QV_BUILD/wine/bench"
[ -d "$WINEPREFIX" ] || cp -a "$QV_PRISTINE" "$WINEPREFIX"
trap 'qv_wine_env wineserver -k >/dev/null 2>&1 || true' EXIT
qv_wine_env wine "$exe" </dev/null 2>/dev/null | iconv -f CP932 -t UTF-8
