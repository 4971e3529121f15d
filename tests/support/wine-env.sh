# Sourced by setup.sh and test.sh: the environment every Wine run of the project
# uses. Everything lives below the build folder.
QV_ROOT=${QV_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
QV_BUILD=${QV_BUILD:-$QV_ROOT/build}
export WINEPREFIX="$QV_BUILD/wine/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export QV_WINE_HOME="$QV_BUILD/wine/home"
export QV_LOCPATH="$QV_BUILD/locale"
export QV_PRISTINE="$QV_BUILD/wine/pristine"

# Runs a command with Wine's home folder and the Japanese locale (ANSI code page 932).
qv_wine_env() {
  HOME="$QV_WINE_HOME" LC_ALL=ja_JP.UTF-8 LOCPATH="$QV_LOCPATH" "$@"
}

# A prefix that runs a command without address randomization, where the system
# allows it. Debian's wine64 comes without Wine's preloader, which would keep
# the low addresses Wine needs free: about one start in 1,600 the loader's heap,
# placed at random above the loader, takes the page of the shared user data,
# and wine ends at once with 1 and (WINEDEBUG=-all) without a word. Unrandomized,
# the heap starts far below that page. Processes that Wine starts inherit it.
QV_NO_ASLR=""
setarch -R true 2>/dev/null && QV_NO_ASLR="setarch -R"

# Starts Xvfb with the screen size $1 (default 1280x1024) on a free display
# number that Xvfb picks and locks itself (-displayfd), so servers started at
# the same time never pick the same one; it writes the number once it answers.
# Exports DISPLAY and leaves the server's pid in xvfb_pid. False when none could
# start. (A second argument, once the first number tried, is no longer used.)
qv_start_xvfb() {
  local size=${1:-1280x1024} fifo n=""
  xvfb_pid=""
  fifo=$(mktemp -u) && mkfifo "$fifo" || return 1
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" </dev/null >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 20 n <"$fifo"
  rm -f "$fifo"
  if [ -n "$n" ] && xdpyinfo -display ":$n" >/dev/null 2>&1; then export DISPLAY=":$n"; return 0; fi
  kill "$xvfb_pid" 2>/dev/null; xvfb_pid=""
  return 1
}

# A desktop for Windows tests in the folder $1: its own copy of the pristine
# prefix with its own home (the prefix's Desktop, Documents, ... lead there),
# Xvfb display, wineserver with Wine's services, and the keep-alive program $2
# (build/win/tests/qv_keepalive.exe), all started outside ctest (see test.sh).
# A third argument is the screen's DPI (the user's scaling; 96 when none).
# Leaves $1/env (WINEPREFIX, HOME, DISPLAY, for sourcing) and $1/xvfb.pid.
# False when the display or the keep-alive program did not come up.
qv_start_desktop() {
  local dir=$1 keepalive=$2 dpi=${3:-96} link target
  rm -rf "$dir"
  mkdir -p "$dir"
  cp -a "$QV_PRISTINE" "$dir/prefix"
  cp -a "$QV_WINE_HOME" "$dir/home"
  find "$dir/prefix/drive_c/users" -type l -lname "$QV_WINE_HOME*" -print0 |
    while IFS= read -r -d '' link; do
      target=$(readlink "$link")
      ln -sfn "$dir/home${target#"$QV_WINE_HOME"}" "$link"
    done
  (
    export WINEPREFIX="$dir/prefix" QV_WINE_HOME="$dir/home"
    qv_start_xvfb 1280x1024 || exit 1
    echo "$xvfb_pid" >"$dir/xvfb.pid"
    printf "export WINEPREFIX='%s' HOME='%s' DISPLAY='%s'\n" "$WINEPREFIX" "$QV_WINE_HOME" "$DISPLAY" >"$dir/env"
    if [ "$dpi" != 96 ]; then
      # Read when the wineserver starts: set with one that then ends.
      qv_wine_env wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f \
        </dev/null >/dev/null 2>&1
      qv_wine_env wineserver -w </dev/null >/dev/null 2>&1
    fi
    qv_wine_env wineserver -p </dev/null >/dev/null 2>&1
    qv_wine_env $QV_NO_ASLR wine wineboot </dev/null >/dev/null 2>&1
    # Its first window starts Wine's desktop process; the file it then creates
    # is named by its Windows path on drive Z:.
    local ready="$dir/keepalive.ready"
    qv_wine_env $QV_NO_ASLR wine "$keepalive" "Z:${ready//\//\\}" </dev/null >/dev/null 2>&1 &
    for _ in $(seq 300); do [ -f "$ready" ] && exit 0; sleep 0.1; done
    exit 1
  )
}

# Ends what qv_start_desktop started in $1 and removes the folder.
qv_stop_desktop() {
  local dir=$1 pid
  [ -d "$dir" ] || return 0
  WINEPREFIX="$dir/prefix" QV_WINE_HOME="$dir/home" qv_wine_env wineserver -k >/dev/null 2>&1
  pid=$(cat "$dir/xvfb.pid" 2>/dev/null)
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  rm -rf "$dir"
}

# For a benchmark script: a fresh copy of the pristine prefix named $1 below
# the build folder, a private display from number $2 on, Wine's services
# started, and a work folder in $work; all of it goes when the script exits.
qv_bench_session() {
  export WINEPREFIX="$QV_BUILD/wine/$1"
  rm -rf "$WINEPREFIX"
  cp -a "$QV_PRISTINE" "$WINEPREFIX"
  work=$(mktemp -d)
  xvfb_pid=""
  trap qv_bench_end EXIT
  qv_start_xvfb 1280x1024 "$2" || return 1
  qv_wine_env wineserver -p
  qv_wine_env wine wineboot </dev/null >/dev/null 2>&1
}

qv_bench_end() {
  qv_wine_env wineserver -k >/dev/null 2>&1 || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
