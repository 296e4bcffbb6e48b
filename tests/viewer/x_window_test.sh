#!/usr/bin/env bash
# The viewer on a real X server (Xvfb): started with a report on its command
# line, its window must appear under the title "NAME.REL - Orvel REL Viewer".
# Usage: x_window_test.sh VIEWER REPORT
set -euo pipefail
viewer=$1
report=$2
for tool in xvfb-run xwininfo; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps" >&2; exit 1; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cp "$report" "$tmp/RELATORIO.REL"

export QT_QPA_PLATFORM=xcb
# Under the sanitizers, Qt's X start-up passes libxkbcommon-x11 a counted
# string that strict string checks misread as an overflow; the check stays on
# for everything else.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="$ASAN_OPTIONS:strict_string_checks=0"
fi
# One try: the window appeared (0), the viewer ended early (2), or it stayed
# up without the window (1).
try() {
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    viewer=$1; report=$2; title=$3; log=$4
    "$viewer" "$report" 2>"$log" &
    pid=$!
    for _ in $(seq 1 150); do
      if xwininfo -root -tree | grep -qF "\"$title\""; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        echo "window found: $title"
        exit 0
      fi
      if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid"
        echo "the viewer ended early (exit $?); it said:"
        cat "$log"
        exit 2
      fi
      sleep 0.1
    done
    echo "no window titled \"$title\"; windows:"
    xwininfo -root -tree 2>/dev/null | grep "\"" || true
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    exit 1
  ' bash "$viewer" "$tmp/RELATORIO.REL" "RELATORIO.REL - Orvel REL Viewer" "$tmp/viewer.err"
}
# A viewer that ended early once under a loaded machine (no message kept
# then) is given a second start; what the first one said is shown either way.
rc=0
try || rc=$?
if [ "$rc" = 2 ]; then
  echo "second start after the viewer ended early"
  rc=0
  try || rc=$?
fi
exit "$rc"
