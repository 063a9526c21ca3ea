#!/usr/bin/env bash
# Builds the C++ tests with ThreadSanitizer (LISANET_TSAN) and runs those of the batch engine, the
# one part of the core that runs on several threads at once. Any report fails the run.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
BUILD=build/cpp-tsan
cmake -S . -B "$BUILD" -DLISANET_BUILD_TESTS=ON -DLISANET_TSAN=ON -DPython_EXECUTABLE="$PY" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --parallel 2 --target lisanet_tests >/dev/null
TSAN_OPTIONS="halt_on_error=1" "$BUILD/lisanet_tests" \
  --gtest_filter='Batch.*:*EveryFunction.*:WorkerPool.*' --gtest_repeat=3 --gtest_brief=1
