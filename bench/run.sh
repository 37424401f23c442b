#!/usr/bin/env bash
# Runs every benchmark once and prints its figures.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build build --target bench
for exe in build/bench/*_bench; do
  [ -x "$exe" ] && { echo "== $exe"; "$exe"; }
done
for script in bench/*_bench.m; do
  echo "== $script"
  octave-cli --no-gui --norc --quiet "$script"
done
