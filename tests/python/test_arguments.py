"""Argument extraction and conversion: every message and accepted type of the boundary."""
import re

import numpy as np
import pytest

import lisanet

CONV = "object cannot be converted to"


@pytest.mark.parametrize("call, message", [
    (lambda: lisanet.tokenize(), "tokenize() missing 1 required positional argument: 'text'"),
    (lambda: lisanet.lookup(), "lookup() missing 1 required positional argument: 'word'"),
    (lambda: lisanet.analyze(mode="full"), "analyze() missing 1 required positional argument: 'phrase'"),
    (lambda: lisanet.detect_script("a", "b"), "detect_script() takes 1 positional arguments but 2 were given"),
    (lambda: lisanet.run_ner("a", None, None, None),
     "run_ner() takes from 1 to 3 positional arguments but 4 were given"),
    (lambda: lisanet.analyze("a", None, None, None),
     "analyze() takes from 1 to 3 positional arguments but 4 were given"),
    (lambda: lisanet.lookup(word="a", extra=1), "lookup() got an unexpected keyword argument 'extra'"),
    (lambda: lisanet.normalize("a", text="b"), "normalize() got multiple values for argument 'text'"),
    (lambda: lisanet.run_ner("a", labels=None, **{"labels2": 1}),
     "run_ner() got an unexpected keyword argument 'labels2'"),
    # Too many positionals are refused before any keyword is looked at.
    (lambda: lisanet.tokenize("a", "b", bogus=1), "tokenize() takes 1 positional arguments but 2 were given"),
    # Keywords in the caller's order: the first failing one raises.
    (lambda: lisanet.analyze("a", mode=None, bogus=1, phrase="b"), "analyze() got an unexpected keyword argument 'bogus'"),
    (lambda: lisanet.analyze("a", phrase="b", bogus=1), "analyze() got multiple values for argument 'phrase'"),
    # A missing required argument is found after all keywords were placed.
    (lambda: lisanet.analyze(mode=None, bogus=1), "analyze() got an unexpected keyword argument 'bogus'"),
    # A keyword matches a name exactly: not a prefix, an extension, another case or a look-alike.
    (lambda: lisanet.detect_script(**{"tex": "a"}), "detect_script() got an unexpected keyword argument 'tex'"),
    (lambda: lisanet.detect_script(**{"text\0": "a"}),
     "detect_script() got an unexpected keyword argument 'text\0'"),
    (lambda: lisanet.detect_script(TEXT="a"), "detect_script() got an unexpected keyword argument 'TEXT'"),
    (lambda: lisanet.detect_script(**{"téxt": "a"}), "detect_script() got an unexpected keyword argument 'téxt'"),
])
def test_count_and_keyword_errors(call, message):
    with pytest.raises(TypeError) as info:
        call()
    assert str(info.value) == message


class MyStr(str):
    pass


class BadIterable:
    """A sequence whose iteration fails with a ValueError of its own."""

    def __len__(self):
        return 2

    def __getitem__(self, i):
        raise ValueError("broken sequence")


@pytest.mark.parametrize("call, prefix", [
    (lambda: lisanet.tokenize(5), "argument 'text': 'int' object cannot be converted to '"),
    (lambda: lisanet.detect_script(b"abc"), "argument 'text': 'bytes' object cannot be converted to '"),
    (lambda: lisanet.lookup(None), "argument 'word': 'NoneType' object cannot be converted to '"),
    (lambda: lisanet.run_codeswitch(1.5), "argument 'phrase': 'float' object cannot be converted to '"),
    (lambda: lisanet.analyze("a", fields="token"), "argument 'fields': "),
    (lambda: lisanet.analyze("a", fields={"token"}), "argument 'fields': 'set' object"),
    (lambda: lisanet.analyze("a", fields={"token": 1}), "argument 'fields': 'dict' object"),
    (lambda: lisanet.analyze("a", fields=(t for t in ["token"])), "argument 'fields': 'generator' object"),
    (lambda: lisanet.analyze("a", fields=["token", 3]), "argument 'fields': 'int' object cannot be converted to '"),
    (lambda: lisanet.analyze("a", mode=3), "argument 'mode': 'int' object cannot be converted to '"),
    (lambda: lisanet.run_ner("a", labels=[1]), "argument 'labels': 'int' object cannot be converted to '"),
    (lambda: lisanet.run_ner("a", labels=5), "argument 'labels': 'int' object"),
    (lambda: lisanet.run_ner("a", config=[("disable_lexicon", True)]), "argument 'config': 'list' object"),
    (lambda: lisanet.run_ner("a", config={"disable_lexicon": 1}), "argument 'config': 'int' object"),
    (lambda: lisanet.run_ner("a", config={"not_a_switch": 1}), "argument 'config': 'int' object"),
    (lambda: lisanet.run_ner("a", config={1: True}), "argument 'config': 'int' object"),
    (lambda: lisanet.run_ner("a", config={"disable_lexicon": None}), "argument 'config': 'NoneType' object"),
    # The first failing slot decides; later ones are not examined.
    (lambda: lisanet.run_ner(1, labels=2, config=3), "argument 'phrase': "),
    (lambda: lisanet.run_ner("a", labels=2, config=3), "argument 'labels': "),
])
def test_conversion_errors_name_the_argument(call, prefix):
    with pytest.raises(TypeError) as info:
        call()
    assert type(info.value) is TypeError
    assert str(info.value).startswith(prefix)


def test_conversion_error_form_and_target_words():
    """Each target word is one identifier; the message has the documented form."""
    targets = set()
    for call in [lambda: lisanet.tokenize(5), lambda: lisanet.analyze("a", fields=5),
                 lambda: lisanet.run_ner("a", config=5), lambda: lisanet.run_ner("a", config={"k": 5})]:
        with pytest.raises(TypeError) as info:
            call()
        m = re.fullmatch(r"argument '\w+': '(\w+)' object cannot be converted to '(\w+)'", str(info.value))
        assert m, str(info.value)
        targets.add(m.group(2))
    assert len(targets) == 4


def test_lone_surrogate_raises_unicode_encode_error_unprefixed():
    with pytest.raises(UnicodeEncodeError) as info:
        lisanet.detect_script("\ud800")
    assert "argument" not in str(info.value)
    with pytest.raises(UnicodeEncodeError):
        lisanet.analyze("a", fields=["ok", "\udfff"])


def test_errors_of_other_types_pass_through_unchanged():
    with pytest.raises(ValueError, match="^broken sequence$"):
        lisanet.analyze("a", fields=BadIterable())


def test_type_error_from_iteration_is_prefixed_and_keeps_its_cause():
    class Failing:
        def __len__(self):
            return 1

        def __getitem__(self, i):
            try:
                raise KeyError("root")
            except KeyError as root:
                raise TypeError("inner failure") from root

    with pytest.raises(TypeError) as info:
        lisanet.analyze("a", fields=Failing())
    assert str(info.value) == "argument 'fields': inner failure"
    assert isinstance(info.value.__cause__, KeyError)


def test_accepted_values():
    assert lisanet.detect_script(MyStr("salam")) == "latin"
    assert lisanet.detect_script(text="salam") == "latin"
    assert lisanet.detect_script(**{MyStr("text"): "salam"}) == "latin"


@pytest.mark.parametrize("kwargs", [
    {"fields": ("token", "lang")}, {"fields": ["token"]}, {"fields": []}, {"fields": None},
    {"mode": None}, {"mode": MyStr("compact")}, {"fields": [MyStr("token")]},
])
def test_analyze_accepts(kwargs):
    assert isinstance(lisanet.analyze("salam", **kwargs), list)


@pytest.mark.parametrize("config", [
    None, {}, {"disable_lexicon": True}, {"disable_ner_triggers": False, "unknown_key": False},
    {"disable_semantic": np.True_}, {"disable_temporal": np.bool_(False)},
])
def test_run_ner_accepts_bool_and_numpy_bool(config):
    assert list(lisanet.run_ner("salam", labels=["PERSON"], config=config)) == ["entities", "tokens"]


def test_numpy_non_bool_scalar_is_refused():
    with pytest.raises(TypeError, match=r"^argument 'config': 'int64' object cannot be converted to '"):
        lisanet.run_ner("a", config={"disable_lexicon": np.int64(1)})
