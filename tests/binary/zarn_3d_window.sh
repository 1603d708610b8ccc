#!/usr/bin/env bash
# Runs the real zarn-3d binary with a window on a virtual X display: it must
# open its window, show the login window and end with exit code 0 when it is
# asked to close (SDL turns SIGTERM into a quit request).
# Usage: zarn_3d_window.sh path/to/zarn-3d
# Without Xvfb it is skipped (exit 77), unless ZARN_REQUIRE_GL=1.
set -uo pipefail

bin=$(realpath "$1")
if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
  if [ "${ZARN_REQUIRE_GL:-}" = 1 ]; then
    echo "FAIL: Xvfb is not installed (scripts/setup installs xvfb and xauth)"
    exit 1
  fi
  echo "SKIP: Xvfb is not installed"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/xdg"
mkdir -p "$HOME" "$work/run/data/Logo"
export SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
# A sanitizer build reports what the X, D-Bus and GL driver libraries keep
# at exit; our own code's leaks are the unit tests' to find.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# Inside the virtual display: start, wait for the first picture, close.
cat >"$work/inside.sh" <<'INSIDE'
set -uo pipefail
bin=$1 log=$2
"$bin" >"$log" 2>&1 &
pid=$!
shown=0
for _ in $(seq 1 600); do
  if grep -q ' zarn_3d::window: window shown$' "$log"; then shown=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if [ "$shown" = 1 ]; then kill -TERM "$pid"; else kill -KILL "$pid" 2>/dev/null; fi
wait "$pid"
code=$?
[ "$shown" = 1 ] || exit 100
exit "$code"
INSIDE

(cd "$work/run" && xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$work/inside.sh" "$bin" "$work/log")
code=$?
log=$(cat "$work/log" 2>/dev/null)
failures=0
fail() {
  echo "FAIL: $1"
  failures=$((failures + 1))
}
case "$code" in
  0) ;;
  100) fail "the window was never shown" ;;
  *) fail "zarn-3d exited $code on a close request, expected 0" ;;
esac
grep -q ' zarn_3d::window: display scale: 1$' <<<"$log" || fail "no display scale line"
grep -q 'the window could not be opened' <<<"$log" && fail "the window did not open"

if [ "$failures" -ne 0 ]; then
  echo "$log"
  exit 1
fi
echo "zarn-3d opened its window, showed the login window and closed cleanly"
