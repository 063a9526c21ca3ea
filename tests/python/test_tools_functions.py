"""lisanet_tools' nine functions (the lisanet_tools._native module): lisanet's functions with a
keyword-only profile. profile="reference" gives exactly what lisanet gives, results and errors
alike; the profile itself is checked after the other arguments; the module follows lisanet's
interpreter-ownership rule on its own, sharing nothing with a lisanet loaded beside it."""
import inspect
import pathlib
import subprocess
import sys

import numpy as np
import pytest
from hypothesis import given, strategies as st

import lisanet
import lisanet_tools
from lisanet_tools import _native
from test_module import run_with_testcapi

NAMES = ["analyze", "run_ner", "run_codeswitch", "lookup", "normalize_arabic",
         "arabizi_to_arabic", "normalize", "tokenize", "detect_script"]

SAMPLE = (pathlib.Path(lisanet_tools.__file__).with_name("data") / "sample.txt").read_text("utf-8")


def outcome(call):
    """What a call gives: its result, or its exception's type, text, args and cause's type."""
    try:
        return "returned", call()
    except BaseException as e:  # noqa: BLE001 - an error is an outcome to compare too
        return type(e), str(e), e.args, type(e.__cause__)


# Every function with the argument forms that reach its other paths; `t` is the text.
CALLS = {
    "detect_script": lambda f, t, **p: f(t, **p),
    "normalize_arabic": lambda f, t, **p: f(t, **p),
    "arabizi_to_arabic": lambda f, t, **p: f(t, **p),
    "normalize": lambda f, t, **p: f(text=t, **p),
    "tokenize": lambda f, t, **p: f(t, **p),
    "lookup": lambda f, t, **p: f(word=t, **p),
    "run_codeswitch": lambda f, t, **p: f(t, **p),
    "run_ner": lambda f, t, **p: f(t, **p),
    "run_ner filtered": lambda f, t, **p: f(t, ["PERSON", "LOC", "TIME"],
                                            {"disable_temporal": True, "x": False}, **p),
    "analyze": lambda f, t, **p: f(t, **p),
    "analyze compact": lambda f, t, **p: f(t, "compact", **p),
    "analyze fields": lambda f, t, **p: f(t, fields=["token", "lang", "latin", "category"], **p),
    "analyze codeswitch": lambda f, t, **p: f(t, mode="codeswitch", **p),
    "analyze ner": lambda f, t, **p: f(t, "ner", None, **p),
}


def function_of(module, call_name):
    return getattr(module, call_name.split()[0])


def assert_reference_is_lisanet(text):
    for name, call in CALLS.items():
        expected = outcome(lambda: call(function_of(lisanet, name), text))
        got = outcome(lambda: call(function_of(lisanet_tools, name), text, profile="reference"))
        assert got == expected, (name, text)


def test_reference_profile_gives_lisanets_results_on_the_sample_corpus():
    lines = SAMPLE.split("\n")
    assert len(lines) > 100
    for line in lines:
        assert_reference_is_lisanet(line)


@given(st.text(max_size=120)  # every code point, lone surrogates included
       | st.text(st.sampled_from(list("wach 3la7 9ad.,:@/-?!سلامواشة ال١٢«»؟،\t\n😀é0612")),
                 max_size=120))
def test_reference_profile_gives_lisanets_results_on_any_text(text):
    assert_reference_is_lisanet(text)


class MyStr(str):
    pass


class BadIterable:
    def __len__(self):
        return 2

    def __getitem__(self, i):
        raise ValueError("broken sequence")


class Failing:
    """A sequence whose iteration raises a TypeError with a cause."""

    def __len__(self):
        return 1

    def __getitem__(self, i):
        try:
            raise KeyError("root")
        except KeyError as root:
            raise TypeError("inner failure") from root


# Bad calls of every kind: counts, keywords, conversions, encodings, errors raised by the caller's
# own objects, the first failing parameter among several.
BAD_CALLS = [
    ("tokenize", (), {}), ("lookup", (), {}), ("analyze", (), {"mode": "full"}),
    ("detect_script", ("a", "b"), {}), ("run_ner", ("a", None, None, None), {}),
    ("analyze", ("a", None, None, None), {}), ("lookup", (), {"word": "a", "extra": 1}),
    ("normalize", ("a",), {"text": "b"}), ("tokenize", ("a", "b"), {"bogus": 1}),
    ("analyze", ("a",), {"mode": None, "bogus": 1, "phrase": "b"}),
    ("analyze", ("a",), {"phrase": "b", "bogus": 1}), ("analyze", (), {"mode": None, "bogus": 1}),
    ("detect_script", (), {"téxt": "a"}), ("detect_script", (), {"tex": "a"}),
    ("tokenize", (5,), {}), ("detect_script", (b"abc",), {}), ("lookup", (None,), {}),
    ("run_codeswitch", (1.5,), {}), ("normalize_arabic", (["a"],), {}),
    ("arabizi_to_arabic", (MyStr,), {}),
    ("analyze", ("a",), {"fields": "token"}), ("analyze", ("a",), {"fields": {"token"}}),
    ("analyze", ("a",), {"fields": ["token", 3]}), ("analyze", ("a",), {"mode": 3}),
    ("analyze", ("a",), {"fields": BadIterable()}), ("analyze", ("a",), {"fields": Failing()}),
    ("run_ner", ("a",), {"labels": [1]}), ("run_ner", ("a",), {"labels": 5}),
    ("run_ner", ("a",), {"config": [("disable_lexicon", True)]}),
    ("run_ner", ("a",), {"config": {"disable_lexicon": 1}}), ("run_ner", ("a",), {"config": {1: True}}),
    ("run_ner", ("a",), {"config": {"disable_lexicon": np.int64(1)}}),
    ("run_ner", (1,), {"labels": 2, "config": 3}), ("run_ner", ("a",), {"labels": 2, "config": 3}),
    ("detect_script", ("\ud800",), {}), ("analyze", ("a",), {"fields": ["ok", "\udfff"]}),
    ("run_ner", ("a",), {"config": {"\udc00": True}}),
]


@pytest.mark.parametrize("name, args, kwargs", BAD_CALLS, ids=repr)
@pytest.mark.parametrize("profile", [{}, {"profile": "reference"}, {"profile": "chat"}],
                         ids=["default", "reference", "chat"])
def test_argument_errors_are_lisanets(name, args, kwargs, profile):
    expected = outcome(lambda: getattr(lisanet, name)(*args, **kwargs))
    assert expected[0] != "returned"
    assert outcome(lambda: getattr(lisanet_tools, name)(*args, **kwargs, **profile)) == expected


@pytest.mark.parametrize("call, error, message", [
    (lambda: lisanet_tools.run_ner("a", profile="xyz"), ValueError,
     "profile must be 'chat' or 'reference', not 'xyz'"),
    (lambda: lisanet_tools.tokenize("a", profile=""), ValueError,
     "profile must be 'chat' or 'reference', not ''"),
    (lambda: lisanet_tools.lookup("a", profile="Chat"), ValueError,
     "profile must be 'chat' or 'reference', not 'Chat'"),
    (lambda: lisanet_tools.normalize("a", profile="reference "), ValueError,
     "profile must be 'chat' or 'reference', not 'reference '"),
    (lambda: lisanet_tools.analyze("a", profile="chat\0"), ValueError,
     "profile must be 'chat' or 'reference', not 'chat\\x00'"),
    # A str no UTF-8 can hold names no profile either; it is never encoded.
    (lambda: lisanet_tools.detect_script("a", profile="\ud800"), ValueError,
     "profile must be 'chat' or 'reference', not '\\ud800'"),
    (lambda: lisanet_tools.run_codeswitch("a", profile=3), TypeError,
     "argument 'profile': 'int' object cannot be converted to 'str'"),
    (lambda: lisanet_tools.normalize_arabic("a", profile=None), TypeError,
     "argument 'profile': 'NoneType' object cannot be converted to 'str'"),
    (lambda: lisanet_tools.arabizi_to_arabic("a", profile=b"chat"), TypeError,
     "argument 'profile': 'bytes' object cannot be converted to 'str'"),
    # The profile is read after the other parameters: an earlier fault is the one reported.
    (lambda: lisanet_tools.run_ner(5, profile="xyz"), TypeError,
     "argument 'phrase': 'int' object cannot be converted to 'str'"),
    (lambda: lisanet_tools.run_ner("a", labels=5, profile=3), TypeError,
     "argument 'labels': 'int' object cannot be converted to 'Sequence'"),
    (lambda: lisanet_tools.analyze("a", fields=["token", "\ud800"], profile="xyz"),
     UnicodeEncodeError, "'utf-8' codec can't encode character '\\ud800' in position 0: "
                         "surrogates not allowed"),
    (lambda: lisanet_tools.tokenize(profile="xyz"), TypeError,
     "tokenize() missing 1 required positional argument: 'text'"),
    # Keyword-only: a profile passed by position is one positional argument too many.
    (lambda: lisanet_tools.run_ner("a", None, None, "reference"), TypeError,
     "run_ner() takes from 1 to 3 positional arguments but 4 were given"),
    (lambda: lisanet_tools.analyze("a", None, None, "chat"), TypeError,
     "analyze() takes from 1 to 3 positional arguments but 4 were given"),
    (lambda: lisanet_tools.tokenize("a", "reference"), TypeError,
     "tokenize() takes 1 positional arguments but 2 were given"),
    (lambda: lisanet_tools.lookup("a", profile="chat", profil="chat"), TypeError,
     "lookup() got an unexpected keyword argument 'profil'"),
])
def test_profile_errors(call, error, message):
    with pytest.raises(error) as info:
        call()
    assert type(info.value) is error
    assert str(info.value) == message


@pytest.mark.parametrize("profile", ["reference", "chat", MyStr("reference"), MyStr("chat")],
                         ids=repr)
def test_each_profile_is_accepted_by_name(profile):
    result = lisanet_tools.run_ner("سيدي محمد ف الدار البيضاء m3a Amine", profile=profile)
    assert list(result) == ["entities", "tokens"]


@pytest.mark.parametrize("name, signature", [
    ("analyze", "(phrase, mode=None, fields=None, *, profile='chat')"),
    ("run_ner", "(phrase, labels=None, config=None, *, profile='chat')"),
    ("run_codeswitch", "(phrase, *, profile='chat')"),
    ("lookup", "(word, *, profile='chat')"),
    ("normalize_arabic", "(text, *, profile='chat')"),
    ("arabizi_to_arabic", "(text, *, profile='chat')"),
    ("normalize", "(text, *, profile='chat')"),
    ("tokenize", "(text, *, profile='chat')"),
    ("detect_script", "(text, *, profile='chat')"),
])
def test_signatures(name, signature):
    function = getattr(lisanet_tools, name)
    assert function is getattr(_native, name)
    assert str(inspect.signature(function)) == signature
    profile = inspect.signature(function).parameters["profile"]
    assert profile.kind is inspect.Parameter.KEYWORD_ONLY and profile.default == "chat"
    assert function.__name__ == name and function.__module__ == "lisanet_tools._native"
    assert function.__self__ is _native and function.__doc__ is None


def test_exports():
    assert lisanet_tools.__all__[:9] == NAMES
    assert len(set(lisanet_tools.__all__)) == len(lisanet_tools.__all__)
    assert _native.__all__ == NAMES + ["__version__"]
    assert _native.__version__ == lisanet.__version__
    assert not hasattr(_native, "FatalInternalError")
    assert all(name in vars(lisanet_tools) for name in NAMES)  # attributes, not lazy look-ups
    namespace = {}
    exec("from lisanet_tools import *", namespace)
    assert all(namespace[name] is getattr(_native, name) for name in NAMES)


SUB_IMPORT = """
try:
    import {name}
except ImportError as e:
    import os
    os.write(1, ("{name} IMPORT_ERROR " + str(e) + chr(10)).encode())
else:
    import os
    os.write(1, b"{name} IMPORTED" + bytes([10]))
"""


def sub_import(name):
    return SUB_IMPORT.format(name=name)


def test_import_in_a_second_sub_interpreter_raises_import_error():
    out = run_with_testcapi(f"import lisanet_tools._native\n"
                            f"_testcapi.run_in_subinterp({sub_import('lisanet_tools._native')!r})\n")
    assert out == ("lisanet_tools._native IMPORT_ERROR lisanet_tools._native does not support "
                   "sub-interpreters: it is already loaded in another interpreter of this process\n")


def test_each_module_is_owned_on_its_own():
    # The main interpreter owns lisanet; a sub-interpreter may still own the companion, and the
    # other way round once that sub-interpreter has ended.
    lines = run_with_testcapi(
        "import sys, lisanet\n"
        f"_testcapi.run_in_subinterp({sub_import('lisanet_tools._native')!r})\n"
        f"_testcapi.run_in_subinterp({sub_import('lisanet')!r})\n"
        "sys.stdout.flush()\n"
        "import lisanet_tools\n"
        "print('MAIN', lisanet_tools.detect_script('سلام'), lisanet.detect_script('salam'))\n"
    ).splitlines()
    assert lines[1].startswith("lisanet IMPORT_ERROR") and lines[2] == "MAIN arabic latin", lines
    if sys.version_info < (3, 13):
        assert lines[0] == "lisanet_tools._native IMPORTED", lines
    else:
        # From 3.13 CPython creates a single-phase module in the main interpreter first, so the
        # main interpreter owns both from the start.
        assert lines[0].startswith("lisanet_tools._native IMPORT_ERROR"), lines
