#!/usr/bin/env bash
# Runs scripts/demo with a window on a virtual X display: the client must
# open its window logged in to the demo server (the character list asked
# for), and when the window is closed (SDL turns SIGTERM into a quit
# request) the client and the demo server must end cleanly, scripts/demo
# with exit code 0 and no warning but the ones it lists.
# Usage: BUILD_DIR=build/ci tests/binary/demo_window.sh
set -uo pipefail
cd "$(dirname "$0")/../.."
build_dir=${BUILD_DIR:-build/release}
if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "FAIL: Xvfb is not installed (scripts/setup installs xvfb and xauth)"
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
# As in the window test: a sanitizer build reports what the X, D-Bus and GL
# driver libraries keep at exit.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER EGL_PLATFORM

cat >"$work/inside.sh" <<'INSIDE'
set -uo pipefail
build_dir=$1 log=$2
server_log=$build_dir/demo-server.log
rm -f "$server_log"
BUILD_DIR="$build_dir" scripts/demo --port 0 >"$log" 2>&1 &
demo=$!
shown=0
for _ in $(seq 1 1200); do
  if grep -q ' zarn_3d::window: window shown$' "$log" && grep -q '^client 1: character list' "$server_log" 2>/dev/null; then
    shown=1
    break
  fi
  kill -0 "$demo" 2>/dev/null || break
  sleep 0.1
done
# The client is the zarn-3d that scripts/demo started.
client=$(ps -eo pid=,ppid=,comm= | awk -v p="$demo" '$2 == p && $3 == "zarn-3d" {print $1}')
if ((shown)) && [ -n "$client" ]; then
  kill -TERM "$client"
else
  [ -n "$client" ] && kill -KILL "$client"
fi
wait "$demo"
code=$?
((shown)) || exit 100
exit "$code"
INSIDE

xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$work/inside.sh" "$build_dir" "$work/log"
code=$?
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}
case "$code" in
  0) ;;
  100) fail "the window was never shown logged in" ;;
  *) fail "scripts/demo exited $code after the window was closed, expected 0" ;;
esac
server_log=$build_dir/demo-server.log
grep -q '^demo-server: stopped' "$server_log" 2>/dev/null || fail "the demo server did not stop"
grep -q '^client 1: closed' "$server_log" 2>/dev/null || fail "the client did not close its connection"
grep -q '^UNEXPECTED warnings' "$work/log" && fail "the client logged a warning the demo does not list"
if ((failures)); then
  cat "$work/log"
  exit 1
fi
echo "scripts/demo opened the window logged in, and closing it ended the client and the demo server cleanly"
