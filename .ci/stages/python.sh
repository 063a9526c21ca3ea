#!/usr/bin/env bash
# lisanet built from this tree and installed into the venv (the dependencies are there from
# .ci/setup), then the Python tests.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
require_venv
"$PY" -m pip install --no-deps --no-build-isolation .
rm -f build/ci/python.xml
status=0
"$PY" -m pytest -q -p no:cacheprovider --junitxml=build/ci/python.xml tests/python || status=$?
tally_junit build/ci/python.xml
exit "$status"
