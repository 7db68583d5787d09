#!/usr/bin/env bash
# The compile commands of the test programs and benchmarks name no folder of
# the checkout in a definition: such a path differs between clones, and as
# the precompiled header holds the definitions, the compiler cache would then
# serve no object of that program to a second clone (docs/build.md). A path
# the tests need goes through kx_test_path.
# Usage: BuildPathsTest.sh <build.ninja> <checkout>
set -euo pipefail
build_file=$1
checkout=$2
found=$(awk -v checkout="$checkout" '
  /^build / { output = $2 }
  /^  DEFINES = / && index($0, checkout) && output ~ /(Tests|Bench)\.dir\// {
    print output ": " $0
  }' "$build_file")
if [ -n "$found" ]; then
  echo "definitions that name the checkout $checkout (use kx_test_path):"
  echo "$found" | sort -u | head -n 20
  exit 1
fi
echo "no definition of a test program or benchmark names $checkout"
