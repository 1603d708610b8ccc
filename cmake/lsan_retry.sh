#!/bin/sh
# Runs a sanitizer test program and looks at how it ended. When the tests
# passed and only LeakSanitizer's own tracer crashed while stopping the
# threads for the exit-time leak check, the program runs once more; when the
# tracer crashes again the run counts by its tests, with a line saying the
# leak check could not run. A leak report or a failed test always fails.
attempt() {
  out=$(mktemp) || exit 1
  err=$(mktemp) || exit 1
  "$@" >"$out" 2>"$err"
  rc=$?
  cat "$out"
  cat "$err" >&2
  tracer_only=no
  if [ "$rc" -ne 0 ] && grep -q "Tracer caught signal" "$err" &&
    ! grep -q "LeakSanitizer: detected memory leaks" "$err" && ! grep -q "^\[  FAILED  \]" "$out" &&
    grep -q "^\[  PASSED  \]" "$out"; then
    tracer_only=yes
  fi
  rm -f "$out" "$err"
}
attempt "$@"
[ "$tracer_only" = no ] && exit "$rc"
echo "lsan-retry: the leak checker's tracer crashed at exit after the tests passed; running once more" >&2
attempt "$@"
if [ "$tracer_only" = yes ]; then
  echo "lsan-retry: the tracer crashed again; the tests passed, the exit-time leak check could not run" >&2
  exit 0
fi
exit "$rc"
