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
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  viewer=$1; report=$2; title=$3
  "$viewer" "$report" 2>/dev/null &
  pid=$!
  found=0
  for _ in $(seq 1 150); do
    if xwininfo -root -tree | grep -qF "\"$title\""; then found=1; break; fi
    if ! kill -0 "$pid" 2>/dev/null; then echo "the viewer ended early" >&2; break; fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ "$found" = 1 ]; then echo "window found: $title"; else
    echo "no window titled \"$title\"; windows:" >&2
    xwininfo -root -tree 2>/dev/null | grep "\"" >&2 || true
    exit 1
  fi
' bash "$viewer" "$tmp/RELATORIO.REL" "RELATORIO.REL - Orvel REL Viewer"
