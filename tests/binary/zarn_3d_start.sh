#!/usr/bin/env bash
# Runs the real zarn-3d binary and checks its exit codes and messages at
# start-up. Usage: zarn_3d_start.sh path/to/zarn-3d
set -uo pipefail

bin=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# Every run gets its own empty folders, never the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/xdg"
mkdir -p "$HOME" "$work/run"

run() {
  # run EXPECTED_CODE ARGS...: leaves stdout in $out and stderr in $err
  local want=$1
  shift
  (cd "$work/run" && "$@") >"$work/out" 2>"$work/err"
  local code=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
  if [ "$code" != "$want" ]; then
    echo "FAIL: $* exited $code, expected $want"
    echo "  stdout: $out"
    echo "  stderr: $err"
    failures=$((failures + 1))
  fi
}

expect() {
  # expect DESCRIPTION COMMAND...: the command must succeed
  local what=$1
  shift
  if ! "$@"; then
    echo "FAIL: $what"
    echo "  stdout: $out"
    echo "  stderr: $err"
    failures=$((failures + 1))
  fi
}

has() { grep -qF -- "$2" <<<"$1"; }
has_line() { grep -qxF -- "$2" <<<"$1"; }
lacks() { ! grep -qF -- "$2" <<<"$1"; }

run 0 "$bin" --help
expect "help names the program" has "$out" "Zarn Online 4.61r client"
expect "help lists --server" has "$out" "--server"
expect "help hides --offline" lacks "$out" "--offline"
expect "help hides --screenshot" lacks "$out" "--screenshot"

run 2 "$bin" --bogus
expect "usage error shows the usage line" has "$err" "Usage: zarn-3d"
expect "usage error names the option" has "$err" "--bogus"

run 2 "$bin" --width 1024
expect "width needs screenshot" has "$err" "--width requires --screenshot"

run 2 "$bin" --volume 11
expect "volume range" has "$err" "\`11\`: expected an integer from 0 to 10"

run 1 "$bin"
expect "missing data folder" has_line "$err" \
  "zarn-3d: the client's data files were not found; run from the zarn-3d folder or pass --data-dir"

run 1 "$bin" --data-dir nowhere
expect "missing --data-dir" has_line "$err" "zarn-3d: no such file or folder: nowhere"

printf 'not a data pack at all' >"$work/run/skyloom.data"
run 1 "$bin" --data-dir skyloom.data
expect "junk pack fails through fail" grep -q '^zarn-3d: skyloom.data: .\+' <<<"$err"

# The password never shows, whatever the log level and however far the
# start gets: through the headless run (which logs in by the wall clock and
# fails to reach the server), and through a window that cannot open.
mkdir -p "$work/run/data/Logo"
refused=127.0.0.1:9
SPDLOG_LEVEL=trace SDL_AUDIODRIVER=dummy run 0 "$bin" -u acc -p hunter2-secret -s "$refused" \
  --screenshot "$work/run/shot.png" --after 0
expect "password not shown in a headless run" lacks "$out$err" "hunter2-secret"
expect "the headless run wrote its picture" test -s "$work/run/shot.png"
SPDLOG_LEVEL=trace SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy run 1 "$bin" -u acc -p hunter2-secret
expect "password not shown when the window fails" lacks "$out$err" "hunter2-secret"
expect "a window that cannot open fails through fail" grep -q '^zarn-3d: the window could not be opened: .\+' <<<"$err"
SPDLOG_LEVEL=trace run 1 "$bin" -u acc -p hunter2-secret --data-dir skyloom.data
expect "password not shown on a failed start" lacks "$out$err" "hunter2-secret"

# A picture path without an extension names no format.
run 1 "$bin" --screenshot "$work/run/shot" --after 0
expect "no extension fails through fail" grep -q "^zarn-3d: $work/run/shot: .\+" <<<"$err"
rm -rf "$work/run/data"

# A packed install: skyloom.data beside the executable. No logging, and a
# command line that does not read (here a help request and a bad volume)
# is dropped without a word.
mkdir -p "$work/pkg"
cp "$bin" "$work/pkg/zarn-3d"
printf 'junk' >"$work/pkg/skyloom.data"
run 1 "$work/pkg/zarn-3d" --help --volume 11
expect "packaged help prints nothing" test -z "$out"
expect "packaged run fails through fail alone" grep -qx 'zarn-3d: .\+' <<<"$err"
expect "packaged run has one line of errors" test "$(wc -l <<<"$err")" -eq 1
expect "packaged run made its config folder" test -d "$XDG_CONFIG_HOME/Skyloom"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all zarn-3d start-up checks passed"
