"""Runs on a Dask cluster give what a single process gives, record for record."""
import json

import lisanet
import lisanet_tools
import pytest

from lisanet_tools import inputs
from lisanet_tools.cli import main

pytestmark = pytest.mark.dask
distributed = pytest.importorskip("distributed", reason="the [dask] extra is not installed")
dask_bag = pytest.importorskip("dask.bag")

LINES = [
    "واش نتا مزيان؟ صيفط ليا الرقم ديال الحاج محمد ف الدار البيضاء",
    "salam khoya, 3lach ma jitich lbare7?",
    "ana f la gare, le train t2khar bzaf, nchoufk 3la 10:30",
    "كنت ف lycée مع صاحبي، خلصت 20 درهم ف القهوة",
]


@pytest.fixture(scope="module")
def cluster():
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                  dashboard_address=None) as local:
        yield local


@pytest.mark.parametrize("argv", [["ner"], ["codeswitch", "--text"], ["stats", "--json"]])
def test_dask_run_equals_the_single_process_run(argv, cluster, tmp_path, monkeypatch):
    monkeypatch.setattr(inputs, "CHUNK_BYTES", 300)  # many partitions, so that order matters
    path = tmp_path / "chat.txt"
    path.write_bytes(b"\n".join((LINES[i % 4] + f" {i}").encode() if i % 23 else b"\xff" for i in range(150)))
    single, spread = tmp_path / "single", tmp_path / "spread"
    code = main([*argv, str(path), "--workers", "1", "-o", str(single)])
    assert main([*argv, str(path), "--dask", cluster.scheduler_address, "-o", str(spread)]) == code == 1
    assert spread.read_bytes() == single.read_bytes()
    if argv == ["ner"]:
        records = [json.loads(line) for line in single.read_text().splitlines()]
        assert [r["line"] for r in records] == list(range(1, 151))


def test_dask_address_that_answers_nothing_is_a_usage_error(tmp_path, capsys, monkeypatch):
    from lisanet_tools import run

    monkeypatch.setattr(run, "DASK_CONNECT_TIMEOUT", "1s")
    path = tmp_path / "chat.txt"
    path.write_text("wach\n")
    assert main(["ner", str(path), "--dask", "tcp://127.0.0.1:9"]) == 2
    assert "cannot connect" in capsys.readouterr().err


@pytest.mark.parametrize("profile, run_ner", [
    (None, lambda text, labels: lisanet_tools.run_ner(text, labels)),  # the chat profile by default
    ("reference", lisanet.run_ner),
])
def test_run_bag_maps_partitions_in_order(cluster, profile, run_ner):
    from lisanet_tools import run_bag

    items = [LINES[i % 4] for i in range(40)] + [{"text": "wach", "id": 1}, {"id": 2}]
    options = {"profile": profile} if profile else {}
    with distributed.Client(cluster) as client:
        got = run_bag(dask_bag.from_sequence(items, npartitions=5), "ner", labels=["PERSON"],
                      **options).compute()
    assert got[:40] == [{"text": t, "result": run_ner(t, ["PERSON"])} for t in items[:40]]
    assert got[40:] == [{"text": "wach", "id": 1, "result": run_ner("wach", ["PERSON"])},
                        {"id": 2, "error": "not a str or a dict with a str field 'text'"}]
    with pytest.raises(ValueError, match="command"):
        run_bag(dask_bag.from_sequence([]), "pos")
    with pytest.raises(ValueError, match="profile"):
        run_bag(dask_bag.from_sequence([]), "ner", profile="chatty")


def test_run_bag_keeps_an_input_field_named_result_as_the_command_does(tmp_path, capsys):
    from lisanet_tools import run_bag

    item = {"text": "wach", "result": "old", "file": "f.txt"}
    (got,) = run_bag(dask_bag.from_sequence([item]), "detect-script").compute(scheduler="sync")
    assert got == {"text": "wach", "input_result": "old", "file": "f.txt", "result": "latin"}
    path = tmp_path / "in.jsonl"
    path.write_text(json.dumps(item) + "\n")
    assert main(["detect-script", str(path)]) == 0
    (record,) = [json.loads(line) for line in capsys.readouterr().out.splitlines()]
    assert (record["input_result"], record["result"]) == (got["input_result"], got["result"])
