#!/usr/bin/env bash
# Sets up the venv, builds and installs lisanet with its test extra, then runs every test:
# the C++ suite (GoogleTest, through CTest) and the Python suite (pytest); then the C++ suite again
# under the sanitizers, and each fuzz harness for a short time.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
"$PY" -m pip install --quiet ".[test]"
cmake -S . -B build/cpp-tests -DLISANET_BUILD_TESTS=ON -DPython_EXECUTABLE="$PY" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/cpp-tests --parallel "$(nproc 2>/dev/null || echo 2)" >/dev/null
ctest --test-dir build/cpp-tests --output-on-failure
"$PY" -m pytest -q tests/python
bash tools/ci_sanitize.sh
bash tools/ci_fuzz.sh
bash tools/ci_wheel.sh
bash tools/smoke_versions.sh
