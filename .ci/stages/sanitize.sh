#!/usr/bin/env bash
# The C++ tests built with AddressSanitizer and UndefinedBehaviorSanitizer (LISANET_SANITIZE). The
# tests embed CPython, which keeps its interpreter to the end of the process and frees some of its
# own start-up allocations only at finalization: .ci/lsan.supp names those allocations, so that a
# leak report points at lisanet's code. Any report fails the stage.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
require_venv
BUILD=build/cpp-sanitize
cmake -S . -B "$BUILD" -DLISANET_BUILD_TESTS=ON -DLISANET_SANITIZE=ON -DPython_EXECUTABLE="$PY" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$ROOT/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cmake --build "$BUILD"
status=0
ctest --test-dir "$BUILD" --output-on-failure --output-junit ctest.xml || status=$?
tally_junit "$BUILD/ctest.xml"
exit "$status"
