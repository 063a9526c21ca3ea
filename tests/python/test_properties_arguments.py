"""Property tests of the whole API over arbitrary arguments: any text (lone surrogates included) and
any labels, config, mode and fields values. A call either returns its documented kind of result or
raises exactly the error that the argument rules predict; it never changes the caller's strings.

The example count follows the Hypothesis profile: LISANET_HYPOTHESIS_PROFILE=long runs 100,000
examples per function."""
import sys

from hypothesis import given, strategies as st

import lisanet

any_text = st.text(max_size=80)  # every code point, lone surrogates included
darija = st.text(st.sampled_from(list("abc3790 .,:@/-?!سلامواشة١٢٣«»؟،\t\n😀é\ud800")), max_size=80)
texts = st.one_of(any_text, darija)
not_text = st.one_of(st.none(), st.integers(), st.binary(max_size=4), st.floats(allow_nan=False))

MODES = ["full", "compact", "codeswitch", "ner"]
FIELDS = ["token", "index", "char_offset", "entries", "stem", "semantic", "category",
          "confidence", "lang", "latin"]
LABELS = ["PERSON", "LOC", "ORG", "TIME", "DATE", "EMAIL", "URL", "PHONE", "MONEY"]
SWITCHES = ["disable_lexicon", "disable_morphology", "disable_semantic", "disable_temporal",
            "disable_ner_triggers"]


def text_lists(names):
    item = st.one_of(st.sampled_from(names), texts, not_text)
    return st.one_of(st.none(), st.lists(item, max_size=4), st.lists(item, max_size=4).map(tuple),
                     texts, st.sets(st.sampled_from(names), max_size=2), st.integers())


configs = st.one_of(
    st.none(), st.lists(st.booleans(), max_size=1), st.integers(),
    st.dictionaries(st.one_of(st.sampled_from(SWITCHES), texts, st.integers()),
                    st.one_of(st.booleans(), st.booleans(), st.none(), st.integers(0, 1)),
                    max_size=4))
modes = st.one_of(st.none(), st.sampled_from(MODES), texts, not_text)


def has_surrogate(s):
    return any(0xD800 <= ord(c) <= 0xDFFF for c in s)


# The error each slot's value predicts: None when it converts, else (type, exact args or None).
def text_error(value):
    if not isinstance(value, str):
        return TypeError, None
    if has_surrogate(value):
        try:
            value.encode("utf-8")
        except UnicodeEncodeError as e:
            return UnicodeEncodeError, e.args
    return None


def optional_text_error(value):
    return None if value is None else text_error(value)


def text_list_error(value):
    if value is None:
        return None
    if not isinstance(value, (list, tuple)):
        return TypeError, None
    for item in value:
        if (error := text_error(item)) is not None:
            return error
    return None


def config_error(value):
    if value is None:
        return None
    if not isinstance(value, dict):
        return TypeError, None
    for key, switch in value.items():
        if (error := text_error(key)) is not None:
            return error
        if type(switch) is not bool:
            return TypeError, None
    return None


def check(call, slot_errors, check_result):
    """Calls once; the first slot that fails decides the error, else the result is checked."""
    strings = [s for s in call.strings if isinstance(s, str)]
    sizes = [sys.getsizeof(s) for s in strings]
    expected = next((e for e in slot_errors if e is not None), None)
    try:
        result = call()
    except (TypeError, UnicodeEncodeError) as raised:
        assert expected is not None, f"unexpected {raised!r}"
        assert type(raised) is expected[0], f"{raised!r}, expected {expected}"
        if expected[1] is not None:
            assert raised.args == expected[1]
    else:
        assert expected is None, f"returned, expected {expected}"
        check_result(result)
    assert [sys.getsizeof(s) for s in strings] == sizes  # no UTF-8 copy left in any str


class Call:
    def __init__(self, function, *args, **kwargs):
        self.function, self.args, self.kwargs = function, args, kwargs
        self.strings = list(args) + list(kwargs.values())
        for value in self.strings[:]:
            if isinstance(value, (list, tuple)):
                self.strings += value
            elif isinstance(value, dict):
                self.strings += list(value)

    def __call__(self):
        return self.function(*self.args, **self.kwargs)


def is_list_of_dicts(result):
    assert isinstance(result, list) and all(type(item) is dict for item in result)


@given(texts)
def test_detect_script(text):
    check(Call(lisanet.detect_script, text), [text_error(text)],
          lambda r: r in ("arabic", "latin", "mixed", "unknown"))


@given(texts)
def test_normalize_arabic(text):
    check(Call(lisanet.normalize_arabic, text), [text_error(text)],
          lambda r: type(r) is str)


@given(texts)
def test_arabizi_to_arabic(text):
    check(Call(lisanet.arabizi_to_arabic, text), [text_error(text)],
          lambda r: type(r) is str)


@given(texts)
def test_normalize(text):
    def result(r):
        assert list(r) == ["original", "normalized", "script", "method"]
        assert r["original"] == text

    check(Call(lisanet.normalize, text), [text_error(text)], result)


@given(texts)
def test_tokenize(text):
    def result(r):
        is_list_of_dicts(r)
        for token in r:
            assert text[token["char_offset"]:].startswith(token["text"])

    check(Call(lisanet.tokenize, text), [text_error(text)], result)


@given(texts)
def test_lookup(text):
    check(Call(lisanet.lookup, text), [text_error(text)], lambda r: type(r) is dict)


@given(texts)
def test_run_codeswitch(text):
    check(Call(lisanet.run_codeswitch, text), [text_error(text)],
          lambda r: list(r) == ["spans", "tokens", "stats"])


@given(texts, text_lists(LABELS), configs)
def test_run_ner(phrase, labels, config):
    check(Call(lisanet.run_ner, phrase, labels=labels, config=config),
          [text_error(phrase), text_list_error(labels), config_error(config)],
          lambda r: list(r) == ["entities", "tokens"])


@given(texts, modes, text_lists(FIELDS))
def test_analyze(phrase, mode, fields):
    def result(r):
        if mode == "codeswitch":
            assert list(r) == ["spans", "tokens", "stats"]
        elif mode == "ner":
            assert list(r) == ["entities", "tokens"]
        else:
            is_list_of_dicts(r)

    check(Call(lisanet.analyze, phrase, mode=mode, fields=fields),
          [text_error(phrase), optional_text_error(mode), text_list_error(fields)], result)
