"""Companion tools for the lisanet extension: the `lisanet` command, HTML views and Dask runs.

Everything here calls only the nine public functions of the `lisanet` module.

    from lisanet_tools import render
    render(["سيدي محمد ف الدار البيضاء"], mode="ner")   # shows inline in Jupyter; .html is the page

    from lisanet_tools import run_bag                    # needs the [dask] extra
    run_bag(dask.bag.read_text("chat-*.txt"), "ner")     # bag of result records
"""
from lisanet_tools.render import Rendered, render

__all__ = ["Rendered", "render", "run_bag"]


def __getattr__(name):
    # dask is an optional extra: import it only when the helper is asked for.
    if name == "run_bag":
        from lisanet_tools.dask_run import run_bag

        return run_bag
    raise AttributeError(f"module 'lisanet_tools' has no attribute {name!r}")
