#!/usr/bin/env bash
# Runs every test: unit tests of the routines, plug-in tests in Octave, and
# the checks of the built libraries.
set -euo pipefail
cd "$(dirname "$0")/.."
ctest --test-dir build --output-on-failure -j "$(nproc)" "$@"
