#!/usr/bin/env bash
# Sets the machine up for building (bash .ci/setup build: Debian packages, the python3.12 venv),
# builds and installs lisanet into the venv, then runs the `lisanet` command on its built-in
# sample corpus: prints the corpus summary and writes HTML views of the entities and languages.
source "$(dirname "${BASH_SOURCE[0]}")/../.ci/lib.sh"
bash .ci/setup build
"$PY" -m pip install --quiet --no-deps --no-build-isolation .
mkdir -p build/demo
"$VENV/bin/lisanet" stats --sample
"$VENV/bin/lisanet" render --sample --mode ner -o build/demo/entities.html
"$VENV/bin/lisanet" render --sample --mode codeswitch -o build/demo/languages.html
echo
echo "HTML views of the sample: $ROOT/build/demo/entities.html and $ROOT/build/demo/languages.html"
echo "Next: .venv/bin/lisanet --help"
