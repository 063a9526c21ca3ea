"""The shipped type stubs describe what the module really returns: every TypedDict lists the keys
of its result in insertion order, and every value has exactly the annotated type (bool is not
int, int is not float, None only where annotated, label strings inside their Literal). The stubs
of lisanet_tools' functions return lisanet's types, so the chat profile's results are checked
against the same annotations."""
import functools
import importlib.machinery
import importlib.util
import pathlib
import sys
import types
import typing

import pytest

import lisanet
import lisanet_tools


def load_stubs():
    for entry in sys.path:
        path = pathlib.Path(entry or ".") / "lisanet-stubs" / "__init__.pyi"
        if path.is_file():
            loader = importlib.machinery.SourceFileLoader("lisanet_stubs_under_test", str(path))
            spec = importlib.util.spec_from_loader(loader.name, loader)
            module = importlib.util.module_from_spec(spec)
            loader.exec_module(module)
            return module
    pytest.fail("lisanet-stubs/__init__.pyi is not installed beside the module")


stubs = load_stubs()


def mismatch(value, annotation, where):
    """The first place where value does not have the annotated type, or None."""
    origin = typing.get_origin(annotation)
    if annotation is None or annotation is type(None):
        return None if value is None else f"{where}: {value!r} is not None"
    if typing.is_typeddict(annotation):
        if type(value) is not dict:
            return f"{where}: {type(value).__name__} is not a dict"
        hints = typing.get_type_hints(annotation)
        if annotation.__total__ and list(value) != list(hints):
            return f"{where}: keys {list(value)} != {list(hints)}"
        if not set(value) <= set(hints):
            return f"{where}: keys {sorted(set(value) - set(hints))} not in {annotation.__name__}"
        for key, item in value.items():
            found = mismatch(item, hints[key], f"{where}[{key!r}]")
            if found:
                return found
        return None
    if origin is typing.Literal:
        ok = type(value) is str and value in typing.get_args(annotation)
        return None if ok else f"{where}: {value!r} not in {typing.get_args(annotation)}"
    if origin in (typing.Union, types.UnionType):
        found = [mismatch(value, arm, where) for arm in typing.get_args(annotation)]
        return None if None in found else " / ".join(found)
    if origin is list:
        if type(value) is not list:
            return f"{where}: {type(value).__name__} is not a list"
        (item_type,) = typing.get_args(annotation)
        for index, item in enumerate(value):
            found = mismatch(item, item_type, f"{where}[{index}]")
            if found:
                return found
        return None
    return None if type(value) is annotation else f"{where}: {value!r} is not {annotation}"


# Chat lines that between them reach every kind of result: empty and blank text, Arabic, Arabizi,
# French, English and Spanish loanwords, numbers, times, dates, money, phone, e-mail, web address,
# persons, places, nationalities, punctuation.
PHRASES = [
    "",
    "   ",
    "wach nta mzyan? 3la slama",
    "سيدي محمد ف الدار البيضاء",
    "كنت ف الطوموبيل مع صاحبي، c'est trop bien",
    "السيد أحمد المغربي خدام ف شركة اتصالات المغرب من 2015",
    "عيط ليا ف 0612345678 ولا صيفط ل test@mail.ma ولا شوف www.site.ma",
    "خلصت 200 درهم على 3 كيلو ماطيشة ف الساعة 10:30 نهار 12/05/2024 بزاف 50%",
    "الأول و النص و زنقة الحرية",
    "hello bro, la playa kanet zwina!!",
    "بالطوموبيل آش بعد ما",
]

RETURNS = typing.get_type_hints

# lisanet's functions, and lisanet_tools' in the chat profile (its reference profile is lisanet's).
MODULES = {
    "lisanet": lambda name: getattr(lisanet, name),
    "lisanet_tools chat": lambda name: functools.partial(getattr(lisanet_tools, name),
                                                         profile="chat"),
}


@pytest.mark.parametrize("module", MODULES.values(), ids=MODULES.keys())
@pytest.mark.parametrize("phrase", PHRASES)
@pytest.mark.parametrize("name", ["detect_script", "normalize_arabic", "arabizi_to_arabic",
                                  "normalize", "tokenize", "lookup", "run_codeswitch", "run_ner"])
def test_plain_functions_return_their_annotation(name, phrase, module):
    annotation = RETURNS(getattr(stubs, name))["return"]
    assert mismatch(module(name)(phrase), annotation, name) is None


@pytest.mark.parametrize("phrase", PHRASES)
@pytest.mark.parametrize("kwargs, annotation", [
    ({}, list[stubs.WordAnalysis]),
    ({"mode": "full"}, list[stubs.WordAnalysis]),
    ({"mode": "FULL"}, list[stubs.WordAnalysis]),
    ({"mode": "compact"}, list[stubs.CompactToken]),
    ({"mode": "codeswitch"}, stubs.CodeSwitchResult),
    ({"mode": "ner"}, stubs.NerResult),
    ({"fields": ["latin", "lang", "category", "token", "stem"]}, list[stubs.TokenFields]),
    ({"fields": ["confidence", "semantic", "index", "entries", "char_offset"]},
     list[stubs.TokenFields]),
])
@pytest.mark.parametrize("module", MODULES.values(), ids=MODULES.keys())
def test_analyze_returns_the_annotation_of_its_mode(phrase, kwargs, annotation, module):
    assert mismatch(module("analyze")(phrase, **kwargs), annotation, "analyze") is None


def test_filtered_ner_and_config_keep_the_result_type():
    result = lisanet.run_ner(PHRASES[5], labels=["PERSON", "ORG"],
                             config={"disable_temporal": True, "disable_lexicon": False})
    assert mismatch(result, stubs.NerResult, "run_ner") is None


@pytest.mark.parametrize("value, annotation", [
    (1, float),
    (True, int),
    (None, stubs.Stem),
    ({"text": "x", "char_offset": 0, "is_punct": False}, stubs.Token),
    ({"text": "x", "is_punct": 0, "char_offset": 0}, stubs.Token),
    ("latn", stubs.Script),
    ([{"token": "x", "index": 0, "lang": "xx"}], list[stubs.CompactToken]),
])
def test_the_checker_catches_each_kind_of_difference(value, annotation):
    assert mismatch(value, annotation, "value") is not None


def test_stubs_declare_the_module_names():
    assert stubs.__all__ == lisanet.__all__
    assert all(getattr(stubs, name).__doc__ for name in lisanet.__all__ if name != "__version__")
