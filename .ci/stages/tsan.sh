#!/usr/bin/env bash
# The batch engine's C++ tests built with ThreadSanitizer (LISANET_TSAN): the engine is the one part
# of the core that runs on several threads at once, over knowledge they share. Each test runs three
# times, so that the threads meet in different orders. Any report fails the stage.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
require_venv
BUILD=build/cpp-tsan
cmake -S . -B "$BUILD" -DLISANET_BUILD_TESTS=ON -DLISANET_TSAN=ON -DPython_EXECUTABLE="$PY" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" --target lisanet_tests
report="$BUILD/lisanet_tests.xml"
rm -f "$report"
status=0
TSAN_OPTIONS="halt_on_error=1" "$BUILD/lisanet_tests" --gtest_output="xml:$report" \
  --gtest_filter='Batch.*:*EveryFunction.*:WorkerPool.*' --gtest_repeat=3 || status=$?
if [ -f "$report" ]; then
  tally_junit "$report"
else
  echo "tsan: lisanet_tests stopped before its report (exit status $status)"
  tally 0 1 0
fi
exit "$status"
