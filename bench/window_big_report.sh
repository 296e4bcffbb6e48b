#!/usr/bin/env bash
# The viewer window on a 1 GB report: how long until page 1 shows, and how
# much memory the window holds, measured on a virtual X server (Xvfb).
#
# usage: bench/window_big_report.sh [MEGABYTES]   (default 1024)
#
# The report is written by bench/make_big_report.py into a temporary folder
# and removed afterwards. Time to page 1 runs from starting the program to
# its window appearing under the report's title, which it gets only once
# page 1 has been drawn; it includes starting the process and Qt. Memory is
# the resident set (VmRSS) and its peak (VmHWM) once the window is up. The
# same is measured on a one-page report for comparison. Limits: page 1 in
# under a second, under 150 MB resident; the script fails when one is
# exceeded.
set -euo pipefail
cd "$(dirname "$0")/.."
B=${BUILD_DIR:-build}
MB=${1:-1024}
cmake --build "$B" --target orvel-rel-viewer -j8 >/dev/null
VIEWER=$(realpath "$B/src/viewer/orvel-rel-viewer")

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 bench/make_big_report.py "$tmp/BIG.REL" "$MB"
python3 bench/make_big_report.py "$tmp/SMALL.REL" 0.01 >/dev/null

export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
  viewer=$1; shift
  status=0
  for report in "$@"; do
    name=$(basename "$report")
    start=$(date +%s%N)
    "$viewer" "$report" 2>/dev/null &
    pid=$!
    shown=""
    for _ in $(seq 1 1000); do
      if xwininfo -root -tree | grep -qF "\"$name - Orvel REL Viewer\""; then shown=$(date +%s%N); break; fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.01
    done
    if [ -z "$shown" ]; then echo "$name: the window did not appear" >&2; kill "$pid" 2>/dev/null || true; exit 1; fi
    sleep 1
    rss=$(awk "/^VmRSS/ {print \$2}" /proc/$pid/status)
    hwm=$(awk "/^VmHWM/ {print \$2}" /proc/$pid/status)
    kill "$pid"; wait "$pid" 2>/dev/null || true
    ms=$(( (shown - start) / 1000000 ))
    size=$(stat -c %s "$report")
    awk -v n="$name" -v s="$size" -v ms="$ms" -v r="$rss" -v h="$hwm" "BEGIN {
      printf \"%-10s %13d bytes  page 1 shown after %5d ms  resident %6.1f MB  peak %6.1f MB\\n\", n, s, ms, r / 1024, h / 1024 }"
    if [ "$name" = BIG.REL ]; then
      [ "$ms" -lt 1000 ] || { echo "page 1 took $ms ms, over 1 s" >&2; status=1; }
      [ "$rss" -lt $((150 * 1024)) ] || { echo "resident memory over 150 MB" >&2; status=1; }
    fi
  done
  exit $status
' bash "$VIEWER" "$tmp/SMALL.REL" "$tmp/BIG.REL"
