"""lisanet_tools._native.Engine: its options are the functions' own, its chunks run with the
interpreter lock released, one at a time per object, and bad arguments are refused before any
work."""
import threading

import pytest

import lisanet_tools
from lisanet_tools import _native

CHAT = "\n".join(["صيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء", "wach nta mzyan? 15:30", "", "ana f Casa"] * 500)


@pytest.mark.parametrize(
    "function, options",
    [("run_ner", {"labels": 5}), ("run_ner", {"labels": "PERSON"}), ("run_ner", {"config": {"disable_lexicon": 1}}),
     ("run_ner", {"config": []}), ("analyze", {"fields": [1]}), ("analyze", {"mode": 3}),
     ("tokenize", {"profile": None}), ("tokenize", {"profile": "darija"})],
)
def test_options_are_refused_as_the_function_refuses_them(function, options):
    call = getattr(lisanet_tools, function)
    with pytest.raises(Exception) as direct:
        call("x", **options)
    with pytest.raises(type(direct.value)) as engine:
        _native.Engine(function, **options)
    assert str(engine.value) == str(direct.value)


@pytest.mark.parametrize(
    "args, kwargs, error, message",
    [
        (("ner",), {}, ValueError, "no function named 'ner'"),
        ((5,), {}, TypeError, "function must be a str"),
        (("tokenize",), {"labels": ["PERSON"]}, TypeError, "tokenize takes no such option"),
        (("run_ner",), {"threads": 0}, ValueError, "threads must be 1 to 1024, not 0"),
        (("run_ner",), {"form": "csv"}, ValueError, "form must be 'records', 'readable', 'rows'"),
        (("run_ner",), {"form": "rows", "table": "spans"}, ValueError, "this task gives no 'spans' table"),
        (("run_ner",), {"form": "tally"}, ValueError, "the stats task goes with form 'tally'"),
        (("stats",), {}, ValueError, "the stats task goes with form 'tally'"),
    ],
)
def test_engine_arguments(args, kwargs, error, message):
    with pytest.raises(error, match=message):
        _native.Engine(*args, **kwargs)


def test_items_arguments_are_checked_before_any_work():
    engine = _native.Engine("tokenize", form="values")
    with pytest.raises(ValueError, match="errors must be as long as texts"):
        engine.items(["a", "b"], errors=[None])
    with pytest.raises(TypeError, match=r"texts\[1\]: 'NoneType' object cannot be converted to 'str'"):
        engine.items(["a", None])
    with pytest.raises(ValueError, match="must not be empty"):
        engine.items([None], errors=[""])
    with pytest.raises(ValueError, match="first_line must be a non-negative int"):
        engine.items(["a"], first_line=-1)
    with pytest.raises(UnicodeEncodeError):
        engine.items(["ok", "\ud800"], file="x")
    with pytest.raises(UnicodeEncodeError):
        engine.items(["ok"], file="\udcff.txt")  # a file name that is not UTF-8
    assert engine.items(["a b"]) == (b'[{"text":"a","is_punct":false,"char_offset":0},'
                                     b'{"text":"b","is_punct":false,"char_offset":2}]\n', 1, 0, None, [])


@pytest.mark.parametrize("kind", [bytes, bytearray, memoryview])
def test_lines_take_any_bytes_like_chunk(kind):
    engine = _native.Engine("detect_script")
    data, items, errors, first, tally = engine.lines(kind(b"wach\n\xff\n"), first_line=10)
    assert data == (b'{"line":10,"text":"wach","result":"latin"}\n{"line":11,"error":"invalid UTF-8 at byte 0"}\n'
                    b'{"line":12,"text":"","result":"unknown"}\n')
    assert (items, errors, first, tally) == (3, 1, (11, "invalid UTF-8 at byte 0"), [])


def test_chunks_run_with_the_interpreter_lock_released():
    engine = _native.Engine("run_ner", threads=1, form="discard")
    blob = (CHAT * 20).encode()
    ticks = 0
    done = threading.Event()

    def work():
        engine.lines(blob)
        done.set()

    worker = threading.Thread(target=work)
    worker.start()
    while not done.is_set():
        ticks += 1  # Python code runs here while the chunk runs
    worker.join()
    assert ticks > 1000


def test_one_object_shared_by_threads_runs_one_chunk_at_a_time():
    engine = _native.Engine("run_ner", threads=2)
    chunks = [f"{i} {CHAT}".encode() for i in range(8)]
    expected = [_native.Engine("run_ner").lines(c, file=f"c{i}")[0] for i, c in enumerate(chunks)]
    got = [None] * len(chunks)

    def work(i):
        got[i] = engine.lines(chunks[i], file=f"c{i}")[0]

    threads = [threading.Thread(target=work, args=(i,)) for i in range(len(chunks))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert got == expected
    assert engine.threads == 2
