"""Companion tools for the lisanet extension: the `lisanet` command, HTML views and Dask runs.

Everything here calls only the nine public functions of the `lisanet` module.

    from lisanet_tools import render
    render(["سيدي محمد ف الدار البيضاء"], mode="ner")   # shows inline in Jupyter; .html is the page

    from lisanet_tools import run_bag                    # needs the [dask] extra
    run_bag(dask.bag.read_text("chat-*.txt"), "ner")     # bag of result records
"""

# lisanet's nine functions with a keyword-only profile: "chat" unless given, and "reference" for
# exactly what lisanet returns (run_ner(text), run_ner(text, profile="reference")). They are the
# package's main API, so they are imported eagerly: a lazy attribute would cost every call.
from lisanet_tools._native import (
    analyze,
    arabizi_to_arabic,
    detect_script,
    lookup,
    normalize,
    normalize_arabic,
    run_codeswitch,
    run_ner,
    tokenize,
)

__all__ = [
    "analyze",
    "run_ner",
    "run_codeswitch",
    "lookup",
    "normalize_arabic",
    "arabizi_to_arabic",
    "normalize",
    "tokenize",
    "detect_script",
    "Rendered",
    "render",
    "run_bag",
]

_LAZY = {
    "Rendered": "lisanet_tools.views",
    "render": "lisanet_tools.views",
    "run_bag": "lisanet_tools.dask_run",  # dask is an optional extra
}


def __getattr__(name):
    # Worker processes import only what a chunk needs; the views and dask load on first use.
    if name in _LAZY:
        import importlib

        return getattr(importlib.import_module(_LAZY[name]), name)
    raise AttributeError(f"module 'lisanet_tools' has no attribute {name!r}")
