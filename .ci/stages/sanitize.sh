#!/usr/bin/env bash
# The C++ tests built with AddressSanitizer and UndefinedBehaviorSanitizer (LISANET_SANITIZE). The
# tests embed CPython, which keeps its interpreter to the end of the process and frees some of its
# own start-up allocations only at finalization: .ci/lsan.supp names those allocations, so that a
# leak report points at lisanet's code. Any report fails the stage.
# Each GoogleTest executable runs once with all its tests: CTest would start it once per test, and
# every start pays for an instrumented interpreter (six minutes in all, against seconds). Only the
# executables built here run: a test that runs a script (the knowledge tables' check) has nothing
# for the sanitizers to watch, and the cpp stage runs it.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
require_venv
BUILD=build/cpp-sanitize
cmake -S . -B "$BUILD" -DLISANET_BUILD_TESTS=ON -DLISANET_SANITIZE=ON -DPython_EXECUTABLE="$PY" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$ROOT/.ci/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

mapfile -t executables < <(ctest --test-dir "$BUILD" --show-only=json-v1 | "$PY" -c '
import json, os, sys
built = os.path.realpath(sys.argv[1]) + os.sep
tests = json.load(sys.stdin)["tests"]
commands = (t["command"][0] for t in tests if t.get("command"))
print(*dict.fromkeys(c for c in commands if os.path.realpath(c).startswith(built)), sep="\n")' "$BUILD")
status=0
for executable in "${executables[@]}"; do
  report="$BUILD/$(basename "$executable").xml"
  rm -f "$report"
  "$executable" --gtest_output="xml:$report" || status=$?
  if [ -f "$report" ]; then
    tally_junit "$report"
  else
    # A sanitizer report aborts the process before GoogleTest writes its own.
    echo "sanitize: $executable stopped before its report (exit status $status)"
    tally 0 1 0
  fi
done
exit "$status"
