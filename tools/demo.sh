#!/usr/bin/env bash
# Sets up the venv, builds and installs lisanet, then runs the `lisanet` command on its built-in
# sample corpus: prints the corpus summary and writes an HTML view of the entities.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
"$PY" -m pip install --quiet .
mkdir -p build/demo
.venv/bin/lisanet stats --sample
.venv/bin/lisanet render --sample --mode ner -o build/demo/entities.html
.venv/bin/lisanet render --sample --mode codeswitch -o build/demo/languages.html
echo
echo "HTML views of the sample: $ROOT/build/demo/entities.html and $ROOT/build/demo/languages.html"
echo "Next: .venv/bin/lisanet --help"
