"""The module object: creation, attributes, function table, re-import and sub-interpreters."""
import importlib
import inspect
import subprocess
import sys

import pytest

import lisanet

NAMES = ["analyze", "run_ner", "run_codeswitch", "lookup", "normalize_arabic",
         "arabizi_to_arabic", "normalize", "tokenize", "detect_script"]

SIGNATURES = {
    "analyze": "(phrase, mode=None, fields=None)",
    "run_ner": "(phrase, labels=None, config=None)",
    "run_codeswitch": "(phrase)",
    "lookup": "(word)",
    "normalize_arabic": "(text)",
    "arabizi_to_arabic": "(text)",
    "normalize": "(text)",
    "tokenize": "(text)",
    "detect_script": "(text)",
}


def test_version_all_and_doc():
    assert lisanet.__version__ == "0.15.0"
    assert lisanet.__all__ == NAMES + ["__version__"]
    assert lisanet.__doc__ == ""
    assert not hasattr(lisanet, "FatalInternalError")


def test_star_import_binds_functions_and_version():
    namespace = {}
    exec("from lisanet import *", namespace)
    assert set(NAMES + ["__version__"]) <= set(namespace)


@pytest.mark.parametrize("name", NAMES)
def test_function_objects(name):
    function = getattr(lisanet, name)
    assert type(function).__name__ == "builtin_function_or_method"
    assert function.__name__ == name
    assert function.__module__ == "lisanet"
    assert function.__self__ is lisanet
    assert function.__doc__ is None
    assert str(inspect.signature(function)) == SIGNATURES[name]


def test_reimport_returns_the_identical_module():
    first = sys.modules.pop("lisanet")
    try:
        second = importlib.import_module("lisanet")
        assert second is first
        assert importlib.reload(second) is first
    finally:
        sys.modules["lisanet"] = first


SUBINTERPRETER_CODE = """
try:
    import lisanet
except ImportError as e:
    import os
    os.write(1, ("IMPORT_ERROR " + str(e) + chr(10)).encode())
else:
    import os
    os.write(1, b"IMPORTED" + bytes([10]))
"""

def run_with_testcapi(body):
    """Runs `body` in a fresh interpreter that has _testcapi, and returns what it printed."""
    code = "try:\n    import _testcapi\nexcept ImportError:\n    raise SystemExit(77)\n" + body
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True)
    if run.returncode == 77:
        pytest.skip("this interpreter has no _testcapi")
    assert run.returncode == 0, run.stderr
    return run.stdout


def test_import_in_a_second_sub_interpreter_raises_import_error():
    out = run_with_testcapi(f"import lisanet\n_testcapi.run_in_subinterp({SUBINTERPRETER_CODE!r})\n")
    assert "IMPORT_ERROR" in out and "sub-interpreters" in out, out


RELEASE_CODE = f"""
import sys
# The first owner is a sub-interpreter that ends; then a second one owns it and ends; then main.
for _ in range(2):
    assert _testcapi.run_in_subinterp({SUBINTERPRETER_CODE!r}) == 0
    sys.stdout.flush()
import lisanet
print("MAIN", lisanet.detect_script("سلام"))
sys.stdout.flush()
# While main owns it, a sub-interpreter is still refused.
_testcapi.run_in_subinterp({SUBINTERPRETER_CODE!r})
"""


def test_ownership_ends_with_the_owning_interpreter():
    lines = run_with_testcapi(RELEASE_CODE).splitlines()
    assert len(lines) == 4 and lines[2] == "MAIN arabic", lines
    assert lines[3].startswith("IMPORT_ERROR") and "sub-interpreters" in lines[3], lines
    if sys.version_info < (3, 13):
        assert lines[:2] == ["IMPORTED", "IMPORTED"], lines
    # From 3.13 CPython runs a single-phase module's creation in the main interpreter first, so the
    # main interpreter owns lisanet from the start and each sub-interpreter is refused.


@pytest.mark.parametrize("module_name, init", [("lisanet", "PyInit_lisanet"),
                                               ("lisanet_tools._native", "PyInit__native")])
def test_extension_exports_only_its_init_function(module_name, init):
    """Built with hidden visibility: nothing but its PyInit leaves each shared object, and neither
    takes a symbol of ours from outside. So the two extensions, each with its own core and
    boundary, cannot bind to each other's state (cached strings, FatalInternalError, ownership)."""
    import shutil
    module = importlib.import_module(module_name)
    nm = shutil.which("nm")
    if nm is None or not module.__file__.endswith(".so"):
        pytest.skip("needs nm and an ELF shared object")

    def symbols(flag):
        out = subprocess.run([nm, "-D", flag, module.__file__], capture_output=True, text=True,
                             check=True).stdout
        return [line.split() for line in out.splitlines()]

    assert [fields[-1] for fields in symbols("--defined-only") if fields[1:2] == ["T"]] == [init]
    assert [fields[-1] for fields in symbols("--undefined-only") if "lisanet" in fields[-1]] == []
