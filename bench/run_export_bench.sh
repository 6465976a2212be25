#!/bin/bash
# run_export_bench.sh [ROWS] [BUILD_DIR]
# Exports a generated result grid of ROWS rows (default 100,000) as HTML, xlsx and docx, and
# prints it into a PDF, each three times in a process of its own: time and peak memory.
set -eu
rows=${1:-100000}
here=$(cd "$(dirname "$0")/.." && pwd)
build=${2:-$here/build}
dir=$(mktemp -d /tmp/skm-export-bench.XXXXXX)
trap 'rm -rf "$dir"' EXIT
for format in html xlsx docx print; do
  for i in 1 2 3; do
    QT_QPA_PLATFORM=offscreen "$build/bench/export_bench" "$format" "$rows" "$dir/result.$format"
  done
done
