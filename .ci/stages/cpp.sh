#!/usr/bin/env bash
# The C++ tests: GoogleTest suites built with the reference interpreter embedded, run by CTest.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
require_venv
BUILD=build/cpp-tests
cmake -S . -B "$BUILD" -DLISANET_BUILD_TESTS=ON -DPython_EXECUTABLE="$PY" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD"
rm -f "$BUILD/ctest.xml"
status=0
ctest --test-dir "$BUILD" --output-on-failure --output-junit ctest.xml || status=$?
tally_junit "$BUILD/ctest.xml"
exit "$status"
