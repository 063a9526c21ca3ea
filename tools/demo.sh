#!/usr/bin/env bash
# Sets up the venv, builds and installs lisanet, and runs the demo on built-in Darija sentences.
source "$(dirname "${BASH_SOURCE[0]}")/env.sh"
"$PY" -m pip install --quiet .
"$PY" tools/demo.py
