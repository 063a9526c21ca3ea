"""`lisanet serve`'s API over real HTTP on 127.0.0.1: results are exactly the library's for every
task and option, and the descriptions (/v1/info, /openapi.json) say what the server does."""
import threading

import httpx
import lisanet
import pytest

import lisanet_tools
from lisanet_tools.cli import SAMPLE
from lisanet_tools.serve import analysis
from serving import Server

NER_SWITCHES = ("disable_lexicon", "disable_morphology", "disable_semantic", "disable_temporal",
                "disable_ner_triggers")
FUNCTIONS = {
    "detect-script": "detect_script", "normalize-arabic": "normalize_arabic", "arabizi": "arabizi_to_arabic",
    "normalize": "normalize", "tokenize": "tokenize", "lookup": "lookup", "codeswitch": "run_codeswitch",
    "ner": "run_ner", "analyze": "analyze",
}


@pytest.fixture(scope="module")
def corpus():
    with open(SAMPLE, encoding="utf-8") as f:
        lines = f.read().splitlines()
    # The sample, plus the texts that trip code paths: empty, blank, one word, astral characters.
    return lines + ["", "   ", "بالطوموبيل", "😂😂 wach 🤣", "a\u0000b", "x" * 5000]


@pytest.fixture(scope="module")
def server():
    with Server() as running:
        yield running


@pytest.fixture(scope="module")
def client(server):
    with httpx.Client(base_url=server.url, timeout=60) as c:
        yield c


def library(task, profile):
    """The function the server must agree with: the package's, with the profile."""
    function = getattr(lisanet_tools, FUNCTIONS[task])
    return lambda *args: function(*args, profile=profile)


def expected(task, texts, options, profile):
    function = library(task, profile)
    if task == "ner":
        config = {name: options[name] for name in NER_SWITCHES if name in options} or None
        return [function(t, options.get("labels"), config) for t in texts]
    if task == "analyze":
        return [function(t, options.get("mode"), options.get("fields")) for t in texts]
    return [function(t) for t in texts]


def post(client, task, body):
    response = client.post(f"/v1/{task}", json=body)
    assert response.status_code == 200, response.text
    return response.json()


CASES = [(task, {}) for task in analysis.TASKS] + [
    ("ner", {"labels": ["PERSON", "LOC"]}),
    ("ner", {"labels": []}),
    ("ner", {"labels": None}),
    ("ner", {"labels": ["DATE", "TIME", "MONEY", "PHONE", "EMAIL", "URL"], "disable_temporal": True}),
    *[("ner", {name: True}) for name in NER_SWITCHES],
    ("ner", dict.fromkeys(NER_SWITCHES, True)),
    ("ner", dict.fromkeys(NER_SWITCHES, False)),
    *[("analyze", {"mode": mode}) for mode in ("full", "compact", "codeswitch", "ner", None)],
    ("analyze", {"fields": ["token", "lang", "latin", "category"]}),
    ("analyze", {"fields": ["semantic", "token"], "mode": "full"}),
    ("analyze", {"fields": []}),
    ("analyze", {"mode": "compact", "fields": ["token"]}),
]


@pytest.mark.parametrize("profile", [None, "chat", "reference"])
@pytest.mark.parametrize("task, options", CASES)
def test_results_are_the_librarys_for_the_sample_corpus(client, corpus, task, options, profile):
    body = {"texts": corpus, **options}
    if profile is not None:
        body["profile"] = profile
    want = expected(task, corpus, options, profile or "chat")
    assert post(client, task, body) == {"results": want}


@pytest.mark.parametrize("engine", [True, False])
def test_requests_run_on_the_batch_engine_where_there_is_one(monkeypatch, corpus, engine):
    """The package has lisanet_tools.pipe, so requests run on the batch engine; without it they run
    the function text by text. Both give the library's results, in both profiles."""
    assert analysis.ENGINE
    tasks = []
    real_pipe = lisanet_tools.pipe
    monkeypatch.setattr(lisanet_tools, "pipe", lambda texts, task, **kw: tasks.append(task) or real_pipe(texts, task, **kw))
    monkeypatch.setattr(analysis, "ENGINE", engine)
    for task, options in CASES:
        for profile in ("chat", "reference"):
            request = analysis.prepare(task, {**options, "profile": profile}, "chat")
            assert analysis.run(request, corpus) == expected(task, corpus, options, profile), (task, options, profile)
    assert len(tasks) == (2 * len(CASES) if engine else 0)


@pytest.mark.parametrize("task", analysis.TASKS)
def test_one_text_gives_one_result(client, corpus, task):
    text = corpus[1]
    assert post(client, task, {"text": text}) == {"result": expected(task, [text], {}, "chat")[0]}


def test_a_full_request_of_the_largest_size(client, corpus):
    texts = (corpus * 5)[:1000]
    assert post(client, "ner", {"texts": texts}) == {"results": expected("ner", texts, {}, "chat")}
    assert post(client, "ner", {"texts": []}) == {"results": []}


def test_health_and_info(client, server):
    assert client.get("/healthz").json() == {"status": "ok"}
    info = client.get("/v1/info").json()
    assert info["version"] == lisanet.__version__
    assert info["profiles"] == ["chat", "reference"] and info["default_profile"] == "chat"
    assert info["tasks"]["ner"] == ["labels", *NER_SWITCHES, "profile"]
    assert info["tasks"]["analyze"] == ["mode", "fields", "profile"]
    assert set(info["tasks"]) == set(FUNCTIONS) and info["tasks"]["lookup"] == ["profile"]
    assert info["limits"] == {"max_body": 1 << 20, "max_texts": 1000, "timeout": 10.0, "max_connections": 256}


def test_openapi_examples_are_what_the_server_answers(client):
    document = client.get("/openapi.json").json()
    assert document["openapi"].startswith("3.")
    assert {f"/v1/{task}" for task in FUNCTIONS} <= set(document["paths"])
    for task in FUNCTIONS:
        operation = document["paths"][f"/v1/{task}"]["post"]
        requests = operation["requestBody"]["content"]["application/json"]["examples"]
        answers = operation["responses"]["200"]["content"]["application/json"]["examples"]
        assert set(requests) == set(answers) == {"one text", "several texts"}
        for name, example in requests.items():
            assert post(client, task, example["value"]) == answers[name]["value"], (task, name)
        schema = operation["requestBody"]["content"]["application/json"]["schema"]
        assert set(schema["properties"]) == {"text", "texts", *analysis.options_of(task)}
        assert {"400", "404", "413", "422"} <= set(operation["responses"])


def test_analysis_runs_off_the_event_loop(monkeypatch):
    """While every analysis thread is busy, the server still answers: the loop never waits on one."""
    entered, release = threading.Event(), threading.Event()
    real_run = analysis.run

    def blocking_run(prepared, texts):
        if texts == ["block"]:
            entered.set()
            assert release.wait(60)
        return real_run(prepared, texts)

    monkeypatch.setattr(analysis, "run", blocking_run)
    with Server(workers=1) as server, httpx.Client(base_url=server.url, timeout=60) as client:
        answers = {}
        slow = threading.Thread(target=lambda: answers.update(slow=client.post("/v1/tokenize", json={"text": "block"})))
        slow.start()
        try:
            assert entered.wait(60)
            with httpx.Client(base_url=server.url, timeout=60) as other:
                assert other.get("/healthz").status_code == 200
                assert other.get("/v1/info").status_code == 200
                assert other.get("/").status_code == 200
        finally:
            release.set()
            slow.join(60)
        assert answers["slow"].json() == {"result": lisanet_tools.tokenize("block")}
