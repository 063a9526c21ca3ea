"""pipe and frame: the batch engine from Python gives what the functions give."""
import itertools
import math

import pytest

import lisanet_tools
from lisanet_tools import frame, pipe, tables
from lisanet_tools.cli import SAMPLE

pd = pytest.importorskip("pandas")

with open(SAMPLE, encoding="utf-8") as f:
    SAMPLE_LINES = f.read().splitlines()

# Texts that stress the engine's conversions: empty, NUL, astral, every script, long.
ODD = ["", "\x00", "a\x00b", "😂" * 50, "\u2028 line\u2029sep", "\t\r\n", "واش\nnta", "x" * 70_000,
       "سلام " * 5_000, "ŝ ß é \u0301", "\ufeffbom", "12:30 0612345678 a@b.ma http://x.ma/?q=1"]

CALLS = [
    ("detect_script", {}), ("normalize_arabic", {}), ("arabizi_to_arabic", {}), ("normalize", {}),
    ("tokenize", {}), ("lookup", {}), ("run_codeswitch", {}), ("run_ner", {}),
    ("run_ner", {"labels": ["PERSON", "LOC"], "config": {"disable_temporal": True}}),
    ("run_ner", {"config": {"disable_lexicon": True, "disable_ner_triggers": True}}),
    ("analyze", {}), ("analyze", {"mode": "compact"}), ("analyze", {"mode": "ner"}),
    ("analyze", {"mode": "codeswitch"}), ("analyze", {"fields": ["lang", "token", "bogus", "stem"]}),
]


@pytest.mark.parametrize("profile", ["chat", "reference"])
@pytest.mark.parametrize("function, options", CALLS, ids=[f"{f}-{'-'.join(o)}" for f, o in CALLS])
def test_pipe_gives_what_the_function_returns(function, options, profile):
    call = getattr(lisanet_tools, function)
    texts = SAMPLE_LINES + ODD
    expected = [call(t, **options, profile=profile) for t in texts]
    assert list(pipe(texts, function, workers=2, profile=profile, **options)) == expected


def test_pipe_reads_lazily_and_in_order():
    endless = (f"line {i} f casa" for i in itertools.count())
    first = list(itertools.islice(pipe(endless, "detect-script", workers=2), 5000))
    assert first == ["latin"] * 5000
    numbered = [r[0]["text"] for r in pipe((str(i) for i in range(10_000)), "tokenize", workers=3)]
    assert numbered == [str(i) for i in range(10_000)]


@pytest.mark.parametrize("bad, error", [(5, TypeError), (None, TypeError), ("ok \ud800", UnicodeEncodeError)])
def test_pipe_raises_the_functions_error_in_its_place(bad, error):
    texts = ["wach", "سلام", bad, "never reached"]
    results = pipe(texts, "run_ner")
    assert next(results) == lisanet_tools.run_ner("wach")
    assert next(results) == lisanet_tools.run_ner("سلام")
    with pytest.raises(error) as raised:
        next(results)
    with pytest.raises(error) as direct:
        lisanet_tools.run_ner(bad)
    assert str(raised.value) == str(direct.value)


@pytest.mark.parametrize(
    "task, options, message",
    [
        ("ner_tags", {}, "unknown task 'ner_tags'"),
        ("tokenize", {"labels": ["PERSON"]}, "tokenize takes no options, not labels"),
        ("run_ner", {"mode": "compact"}, "run_ner takes labels, config, not mode"),
    ],
)
def test_pipe_refuses_unknown_tasks_and_options(task, options, message):
    with pytest.raises((ValueError, TypeError), match=message):
        list(pipe(["x"], task, **options))


def test_pipe_argument_errors_are_the_functions():
    with pytest.raises(TypeError) as raised:
        list(pipe(["x"], "run_ner", labels=5))
    with pytest.raises(TypeError) as direct:
        lisanet_tools.run_ner("x", labels=5)
    assert str(raised.value) == str(direct.value)
    with pytest.raises(ValueError, match="profile must be 'chat' or 'reference'"):
        list(pipe(["x"], "tokenize", profile="darija"))
    with pytest.raises(ValueError, match="workers"):
        list(pipe(["x"], "tokenize", workers=0))


@pytest.fixture
def messages():
    return pd.DataFrame(
        {"id": [10, 11, 12, 13], "message": ["صيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء", "wach nta mzyan?",
                                           None, "ana f Casa m3a Amine 15:30"],
         "text": ["a", "b", "c", "d"]},
        index=pd.Index(["r1", "r2", "r3", "r4"], name="key"),
    )


def oracle(df, column, table, function, options, profile="chat"):
    """The table from the functions' own values, as tables.rows lays it out."""
    call = getattr(lisanet_tools, function)
    tokenize = lambda t: lisanet_tools.tokenize(t, profile=profile)  # noqa: E731
    out = []
    for key, text in zip(df.index, df[column]):
        if not isinstance(text, str):
            out.append((key, {"error": f"not a str but {type(text).__name__}"}))
            continue
        result = call(text, **options, profile=profile)
        for row in tables.rows(table, function, text, result, mode=options.get("mode"), profile=profile,
                               tokenize=tokenize):
            out.append((key, row))
    return out


@pytest.mark.parametrize(
    "function, options, table",
    [("run_ner", {}, "entities"), ("run_ner", {}, "tokens"), ("run_codeswitch", {}, "spans"),
     ("run_codeswitch", {}, "tokens"), ("tokenize", {}, "tokens"), ("analyze", {}, "tokens"),
     ("analyze", {"mode": "compact"}, "tokens"), ("lookup", {}, "lines"), ("normalize", {}, "lines"),
     ("run_codeswitch", {}, "lines"), ("run_ner", {"labels": ["LOC"]}, "entities")],
)
def test_frame_rows_keep_their_input_row(messages, function, options, table):
    got = frame(messages, function, column="message", table=table, **options)
    expected = oracle(messages, "message", table, function, options)
    assert list(got.index) == [key for key, _ in expected]
    assert got.index.name == "key"
    assert list(got.columns[:3]) == ["id", "message", "text"]  # the input's columns first
    unit = {"entities": "entity", "tokens": "token", "spans": "span", "lines": "line"}[table]
    for (key, row), (_, got_row) in zip(expected, got.iterrows()):
        assert got_row["id"] == messages.loc[key, "id"]
        for name, value in row.items():
            shown = f"{unit}_{name}" if name in messages.columns else name
            seen = got_row[shown]
            if value is None:
                assert seen is None or pd.isna(seen), (name, seen)
            else:
                assert seen == value, (name, seen, value)


def test_frame_defaults_series_and_arrow():
    texts = pd.Series(["ana f Casa", "سيدي محمد ف الرباط"], index=[5, 9], name="msg")
    entities = frame(texts, "ner")
    assert set(entities.index) <= {5, 9}
    assert {"msg", "entity", "text", "label", "start", "end"} <= set(entities.columns)
    assert list(frame(texts, "detect-script").columns) == ["msg", "script"]
    assert frame(texts, "tokenize").columns[1] == "token"
    assert "span" in frame(texts, "codeswitch").columns
    pa = pytest.importorskip("pyarrow")
    arrow = frame(pa.table({"text": ["ana f Casa"]}), "tokenize")
    assert list(arrow["text"].unique()) == ["ana f Casa"]
    assert list(arrow["token_text"]) == ["ana", "f", "Casa"]


def test_frame_errors(messages):
    with pytest.raises(KeyError, match="no column 'body'"):
        frame(messages, "ner", column="body")
    with pytest.raises(ValueError, match="gives no 'spans' table"):
        frame(messages, "ner", column="message", table="spans")
    with pytest.raises(TypeError, match="DataFrame or Series"):
        frame(["a"], "ner")
    nan_row = frame(pd.DataFrame({"text": ["wach", math.nan]}), "detect-script")
    assert list(nan_row["error"].isna()) == [True, False]
    assert nan_row["error"].iloc[1] == "not a str but float"
