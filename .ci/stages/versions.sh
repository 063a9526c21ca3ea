#!/usr/bin/env bash
# Builds lisanet under the other CPython versions that pyproject.toml's classifiers name and runs
# the whole Python test suite against each build, one venv per version (build/versions/<X.Y>).
# The reference version is tested by the python stage. An interpreter that is not on the machine
# is skipped with a note.
#   bash .ci/stages/versions.sh [X.Y...]
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
require_venv
versions=("$@")
if [ "${#versions[@]}" -eq 0 ]; then
  mapfile -t versions < <("$PY" .ci/project.py versions | grep -vxF "$REFERENCE_PYTHON")
fi

status=0
for version in "${versions[@]}"; do
  if ! python="$(find_python "$version")"; then
    echo "versions: CPython $version not found (pyenv or PATH), skipped"
    note "$version not found"
    tally 0 0 1
    continue
  fi
  venv="$ROOT/build/versions/$version"
  [ -x "$venv/bin/python" ] || "$python" -m venv "$venv"
  start=$SECONDS
  rm -f "$venv/pytest.xml"
  if ! "$venv/bin/python" -m pip install --quiet ".[test]"; then
    echo "versions: lisanet did not build or install under $python"
    tally 0 1 0
    status=1
    continue
  fi
  "$venv/bin/python" -m pytest -q -p no:cacheprovider --junitxml="$venv/pytest.xml" tests/python ||
    status=1
  tally_junit "$venv/pytest.xml"
  echo "versions: $("$venv/bin/python" -c 'import sys; print(sys.version.split()[0])')" \
    "built and tested in $((SECONDS - start)) s"
done
exit "$status"
