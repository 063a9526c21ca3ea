#!/usr/bin/env bash
# Builds lisanet under other CPython versions from pyenv and runs the whole Python test suite
# against each build, one venv per version (build/versions/<version>). CPython 3.12, the
# reference, is tested by tools/test.sh itself.
# Usage: bash tools/smoke_versions.sh [VERSION...]     (default: 3.11 3.13)
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
versions=("$@")
[ "${#versions[@]}" -gt 0 ] || versions=(3.11 3.13)
results=()
for version in "${versions[@]}"; do
  python=""
  for candidate in "${PYENV_ROOT:-$HOME/.pyenv}"/versions/"$version".*/bin/python"$version"; do
    [ -x "$candidate" ] && python="$candidate"
  done
  if [ -z "$python" ]; then
    results+=("$version: not found under pyenv, skipped")
    continue
  fi
  venv="$ROOT/build/versions/$version"
  [ -x "$venv/bin/python" ] || "$python" -m venv "$venv"
  start=$SECONDS
  "$venv/bin/python" -m pip install --quiet --disable-pip-version-check ".[test]"
  "$venv/bin/python" -m pytest -q -p no:cacheprovider tests/python | tee "$venv/pytest.log"
  summary="$(tail -1 "$venv/pytest.log")"
  full="$("$venv/bin/python" -c 'import sys; print(sys.version.split()[0])')"
  results+=("$full: $summary (build and tests $((SECONDS - start)) s)")
done
printf 'smoke_versions: CPython %s\n' "${results[@]}"
