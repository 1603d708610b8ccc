#!/bin/sh
# Runs a sanitizer test program once more when LeakSanitizer's own tracer
# crashed while it stopped the threads for the exit-time leak check. That
# crash comes after the tests have run and says nothing about them (under
# load it strikes now and then, mostly in the GL programs); a leak report or
# a failed test is never run again.
out=$(mktemp) || exit 1
err=$(mktemp) || exit 1
"$@" >"$out" 2>"$err"
rc=$?
cat "$out"
cat "$err" >&2
if [ "$rc" -ne 0 ] && grep -q "Tracer caught signal" "$err" &&
  ! grep -q "LeakSanitizer: detected memory leaks" "$err" && ! grep -q "^\[  FAILED  \]" "$out"; then
  rm -f "$out" "$err"
  echo "lsan-retry: the leak checker's tracer crashed at exit; running once more" >&2
  exec "$@"
fi
rm -f "$out" "$err"
exit "$rc"
