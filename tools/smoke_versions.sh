#!/usr/bin/env bash
# Builds lisanet under the other CPython versions pyenv has (3.11, 3.13), imports it and makes one
# call of each kind: the code uses no API of 3.12 alone. Not part of the test run (it builds twice).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
for python in "${PYENV_ROOT:-$HOME/.pyenv}"/versions/3.1[13]*/bin/python3; do
  [ -x "$python" ] || continue
  venv="$(mktemp -d)"
  "$python" -m venv "$venv"
  "$venv/bin/pip" install --quiet "$ROOT"
  "$venv/bin/python" -c "
import sys, lisanet
assert lisanet.detect_script('wach') == 'latin'
assert lisanet.run_ner('سيدي محمد')['entities'][0]['entity_type'] == 'PERSON'
print('ok', sys.version.split()[0])"
  rm -rf "$venv"
done
