"""The command's inputs: damaged gzip, text encodings, and the typos that stop a run before it starts."""
import csv
import gzip
import io
import json
import zlib

import pytest

from lisanet_tools.cli import main

TRUNCATED = "unreadable input: Compressed file ended before the end-of-stream marker was reached"


def run(argv, capsysbinary):
    code = main([str(a) for a in argv])
    out, err = capsysbinary.readouterr()
    return code, out.decode("utf-8"), err.decode("utf-8")


def records(text):
    return [json.loads(line) for line in text.splitlines()]


def decompressible(data: bytes) -> bytes:
    """All that can be decompressed from a damaged gzip file, as zcat gives it."""
    d = zlib.decompressobj(wbits=31)
    try:
        return d.decompress(data)
    except zlib.error:
        return b""


def cut_csv(n):
    buf = io.StringIO()
    writer = csv.writer(buf)
    writer.writerow(["id", "message"])
    writer.writerows([i, f"wach {i}\nsalam"] for i in range(n))  # rows that span two lines
    return buf.getvalue().encode()


@pytest.mark.parametrize(
    "name, plain, argv",
    [
        ("cut.txt.gz", b"".join(b"wach %d salam\n" % i for i in range(60000)), []),
        ("cut.jsonl.gz", b"".join(b'{"id": %d, "text": "wach %d"}\n' % (i, i) for i in range(60000)), []),
        ("cut.csv.gz", cut_csv(30000), ["--column", "message"]),
    ],
)
def test_a_cut_gzip_gives_every_line_that_decompresses_then_one_error(name, plain, argv, tmp_path, capsysbinary):
    # Cut well past the first chunk, so that lines of several chunks come before the break.
    data = gzip.compress(plain, compresslevel=1)
    path = tmp_path / name
    path.write_bytes(data[: len(data) * 3 // 4])
    readable = decompressible(path.read_bytes())
    whole_lines = readable.count(b"\n")
    assert 0 < whole_lines < plain.count(b"\n")
    code, out, err = run(["detect-script", path, *argv], capsysbinary)
    got = records(out)
    assert code == 1
    *results, broken = got
    assert broken == {"file": str(path), "line": whole_lines + 1, "error": TRUNCATED}
    if name.endswith(".csv.gz"):
        # A record spans two lines; the row cut short is the error, every whole row before it a result.
        assert [r["id"] for r in results] == [str(i) for i in range(len(results))]
        assert results[-1]["line"] + 2 == broken["line"]
    else:
        assert [r["line"] for r in results] == list(range(1, whole_lines + 1))
    assert all("result" in r for r in results)
    assert err == (f"lisanet: 1 of {len(got):,} items had errors (records with an \"error\" key); "
                   f"first: {path}:{whole_lines + 1}: {TRUNCATED}\n")


@pytest.mark.parametrize(
    "damage, reason",
    [
        (lambda data: data[:-8] + bytes([data[-8] ^ 1]) + data[-7:], "unreadable input: CRC check failed"),
        (lambda data: data + b"trailing junk", "unreadable input: Not a gzipped file"),
    ],
    ids=["checksum", "trailing junk"],
)
def test_a_damaged_gzip_stream_gives_its_lines_then_the_error(damage, reason, tmp_path, capsysbinary):
    path = tmp_path / "damaged.txt.gz"
    path.write_bytes(damage(gzip.compress(b"".join(b"wach %d\n" % i for i in range(50000)))))
    code, out, _ = run(["detect-script", path], capsysbinary)
    *results, broken = records(out)
    assert code == 1
    assert [r["text"] for r in results] == [f"wach {i}" for i in range(50000)]
    assert broken["line"] == 50001 and broken["error"].startswith(reason)


ARABIC = "صيفط ليا الرقم ديال الحاج محمد"


@pytest.mark.parametrize(
    "data, argv",
    [
        (b"\xef\xbb\xbf" + f"wach\n{ARABIC}\n".encode(), []),
        (f"wach\n{ARABIC}\n".encode("utf-16"), []),  # with its byte-order mark, as Excel writes it
        (b"\xfe\xff" + f"wach\n{ARABIC}\n".encode("utf-16-be"), []),
        (f"wach\r\n{ARABIC}\r\n".encode("utf-16-le"), ["--encoding", "utf-16-le"]),
        (f"wach\n{ARABIC}\n".encode("cp1256"), ["--encoding", "cp1256"]),
        (f"wach\n{ARABIC}\n".encode(), ["--encoding", "UTF8"]),
    ],
    ids=["utf-8 mark", "utf-16 mark", "utf-16-be mark", "utf-16-le named", "cp1256", "utf-8 named"],
)
def test_encodings_are_honoured(data, argv, tmp_path, capsysbinary):
    path = tmp_path / "in.txt"
    path.write_bytes(data)
    code, out, err = run(["detect-script", path, *argv], capsysbinary)
    assert (code, err) == (0, "")
    assert [(r["line"], r["text"], r["result"]) for r in records(out)] == [(1, "wach", "latin"), (2, ARABIC, "arabic")]


def test_utf16_csv_and_bytes_that_do_not_decode(tmp_path, capsysbinary):
    path = tmp_path / "excel.csv"
    path.write_bytes("id,message\n1,wach\n2,سلام\n".encode("utf-16"))
    code, out, _ = run(["detect-script", path, "--column", "message"], capsysbinary)
    assert code == 0 and [r["result"] for r in records(out)] == ["latin", "arabic"]
    # A lone surrogate in UTF-16 data: that line alone is an error, named after the encoding.
    path = tmp_path / "bad16.txt"
    path.write_bytes("ok\n".encode("utf-16") + b"\x00\xd8a\x00\n\x00" + "fine\n".encode("utf-16-le"))
    code, out, _ = run(["detect-script", path], capsysbinary)
    assert code == 1
    assert [(r["line"], r.get("error")) for r in records(out)] == [(1, None), (2, "invalid utf-16"), (3, None)]


@pytest.mark.parametrize(
    "setup, argv, message",
    [
        # (what to write, the command line, what stderr says: the whole line)
        ({"mac.csv": b"tweets,type,class\nwach,a,b\n"}, ["ner", "mac.csv", "--column", "tweet"],
         "mac.csv: no column 'tweet' in the header; the columns are: tweets, type, class"),
        ({"short.csv": b"id,extra,message\n1\n2\n"}, ["ner", "short.csv", "--column", "message"],
         "short.csv: none of the first 2 rows reaches the column 'message' (column 3 of the header; "
         "the rows have at most 1)"),
        ({"t.jsonl": b'{"text": "wach", "id": 1}\n{"text": "salam", "id": 2, "user": "x"}\n'},
         ["ner", "t.jsonl", "--field", "txt"],
         "t.jsonl: no record among the first 2 has the field 'txt'; their fields are: text, id, user"),
        ({"plain.jsonl": b"wach\nsalam\n"}, ["ner", "plain.jsonl"],
         "plain.jsonl: none of the first 2 lines is a JSON object; give --format text to read the lines as plain text"),
        ({"u16.txt": "wach nta\n".encode("utf-16-le")}, ["ner", "u16.txt"],
         "u16.txt: looks like UTF-16 without a byte-order mark (a NUL byte every other byte): "
         "read it with --encoding utf-16-le"),
        ({"u16.txt": "wach nta\n".encode("utf-16-be")}, ["ner", "u16.txt"],
         "u16.txt: looks like UTF-16 without a byte-order mark (a NUL byte every other byte): "
         "read it with --encoding utf-16-be"),
        ({"a.txt": b"wach\n"}, ["ner", "a.txt", "--encoding", "klingon"], "--encoding klingon: unknown encoding"),
        ({"a.txt": b"wach\n"}, ["ner", "a.txt", "--encoding", "base64"], "--encoding base64: not a text encoding"),
        ({"a.txt": b"wach\n"}, ["ner", "a.txt", "--labels", "PERSN,LOC,place"],
         "unknown entity types 'PERSN', 'place' in --labels; the entity types are: URL, TIME, DATE, MONEY, "
         "PHONE, EMAIL, MEASURE, DECIMAL, ORDINAL, PERCENT, ADDRESS, CARDINAL, FRACTION, PERSON, LOC, ORG, "
         "FACILITY, EVENT, MISC"),
        ({"a.txt": b"wach\n"}, ["analyze", "a.txt", "--fields", "token,bogus"],
         "unknown field 'bogus' in --fields; the fields are: token, index, char_offset, entries, stem, "
         "semantic, category, confidence, lang, latin"),
    ],
)
def test_a_typo_stops_the_run_before_anything_is_written(setup, argv, message, tmp_path, monkeypatch, capsysbinary):
    monkeypatch.chdir(tmp_path)
    for name, data in setup.items():
        (tmp_path / name).write_bytes(data)
    (tmp_path / "precious.jsonl").write_bytes(b"an earlier run\n")
    code, out, err = run([*argv, "-o", "precious.jsonl"], capsysbinary)
    assert (code, out, err) == (2, "", f"lisanet: {message}\n")
    assert (tmp_path / "precious.jsonl").read_bytes() == b"an earlier run\n"
    assert sorted(p.name for p in tmp_path.iterdir()) == sorted([*setup, "precious.jsonl"])  # no partial file


def test_a_field_missing_from_a_few_records_is_not_a_typo(tmp_path, capsysbinary):
    path = tmp_path / "t.jsonl"
    path.write_text('{"id": 1}\n{"id": 2, "body": "wach"}\n')
    code, out, _ = run(["detect-script", path, "--field", "body"], capsysbinary)
    assert code == 1 and [r.get("result") for r in records(out)] == [None, "latin"]


def test_json_read_as_text_gets_a_warning_that_names_the_format(monkeypatch, capsysbinary):
    monkeypatch.setattr("sys.stdin", io.TextIOWrapper(io.BytesIO(b'{"text": "wach", "id": 1}\n')))
    code, out, err = run(["detect-script", "-"], capsysbinary)
    assert code == 0 and records(out)[0]["text"] == '{"text": "wach", "id": 1}'
    assert err == ("lisanet: warning: -: the lines look like JSON objects but are read as plain text; "
                   "give --format jsonl (and --field NAME) to read their fields\n")
    for argv in (["--format", "jsonl"], ["--format", "text"], ["-q"]):
        monkeypatch.setattr("sys.stdin", io.TextIOWrapper(io.BytesIO(b'{"text": "wach", "id": 1}\n')))
        code, out, err = run(["detect-script", "-", *argv], capsysbinary)
        assert (code, err) == (0, "")
