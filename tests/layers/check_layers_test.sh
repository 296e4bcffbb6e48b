#!/usr/bin/env bash
# scripts/check-layers against copies of src/ with includes planted in them:
# the clean copy passes; an include up the layers, up the rooms, or of Qt
# Widgets below the viewer fails it; and the verdict follows the table in
# src/layers.txt, not an order written into the script.
# Usage: check_layers_test.sh SOURCE-DIR
set -euo pipefail
SRC=$(realpath "$1")
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failures=0

fresh_copy() {
  rm -rf "$WORK/tree"
  mkdir -p "$WORK/tree"
  cp -r "$SRC/src" "$WORK/tree/src"
}

# expect pass|fail NAME [message to find]
expect() {
  local want=$1 name=$2 message=${3-} out rc=0
  out=$(bash "$SRC/scripts/check-layers" "$WORK/tree" 2>&1) || rc=$?
  if [ "$want" = pass ] && [ "$rc" -ne 0 ]; then
    echo "FAIL $name: check-layers refused a clean tree: $out"
    failures=$((failures + 1))
  elif [ "$want" = fail ] && [ "$rc" -eq 0 ]; then
    echo "FAIL $name: check-layers passed a planted include"
    failures=$((failures + 1))
  elif [ -n "$message" ] && [[ $out != *"$message"* ]]; then
    echo "FAIL $name: expected '$message' in: $out"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

plant() { # plant FILE LINE
  printf '%s\n' "$2" >> "$WORK/tree/src/$1"
}

fresh_copy
expect pass clean_tree

fresh_copy
plant engine/base_report.cpp '#include "viewer/fview_rel.h"'
expect fail layer_upward "runs up from engine to viewer"

fresh_copy
plant platform/text/code_page.cpp '#include "platform/canvas/canvas.h"'
expect fail room_upward "runs from room text to canvas"

fresh_copy
plant report/page_replay.cpp '#include <QtWidgets/QWidget>'
expect fail widgets_below_viewer "is for the viewer only"

# The script reads the table: with engine put above report, an existing
# include of the report layer's code from engine's would now be legal, and
# report's includes of engine fail.
fresh_copy
sed -i -e 's/^layer    engine    devices$/layer    engine    report/' \
       -e 's/^layer    report    engine$/layer    report    devices/' "$WORK/tree/src/layers.txt"
expect fail table_order_is_read "runs up from report to engine"

fresh_copy
rm "$WORK/tree/src/layers.txt"
expect fail table_missing "layers.txt is missing"

if [ "$failures" -gt 0 ]; then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
