"""`lisanet serve` as a command: safe defaults, refusals with their reasons, a real start and stop.
Every server here listens on 127.0.0.1; the non-loopback cases are refused (or checked) before
anything is bound."""
import os
import signal
import socket
import subprocess
import sys

import httpx
import lisanet_tools
import pytest

from lisanet_tools.cli import build_parser, main
from lisanet_tools.serve.command import settings_of
from serving import Server

TOKEN = "0123456789abcdef-token"


def args(*argv):
    return build_parser().parse_args(["serve", *argv])


def token_file(tmp_path, content, mode=0o600):
    path = tmp_path / "token"
    path.write_bytes(content)
    path.chmod(mode)
    return str(path)


@pytest.mark.parametrize("host", ["0.0.0.0", "::", "192.0.2.10", "example.com"])
def test_a_non_loopback_address_without_a_token_is_refused(host, capsys):
    assert main(["serve", "--host", host, "--port", "0"]) == 2
    err = capsys.readouterr().err
    assert f"refusing to listen on {host} without a token" in err
    assert "--token-file" in err and "--no-auth" in err


def test_no_auth_opens_a_non_loopback_address_with_a_warning(capsys):
    settings = settings_of(args("--host", "0.0.0.0", "--no-auth"))
    assert settings.token is None and not settings.loopback
    assert "warning: listening on 0.0.0.0 with no token (--no-auth)" in capsys.readouterr().err


@pytest.mark.parametrize("host", ["127.0.0.1", "localhost", "::1", "127.0.0.5"])
def test_loopback_needs_no_token_and_warns_nothing(host, capsys):
    settings = settings_of(args("--host", host))
    assert settings.loopback and settings.token is None
    assert capsys.readouterr().err == ""


def test_a_token_file_opens_a_non_loopback_address(tmp_path, capsys):
    settings = settings_of(args("--host", "0.0.0.0", "--token-file", token_file(tmp_path, TOKEN.encode() + b"\n")))
    assert settings.token == TOKEN.encode()  # the file's line end is not part of it
    assert capsys.readouterr().err == ""


@pytest.mark.parametrize("content, argv, reason", [
    (None, [], "cannot read the token file"),
    (b"", [], "the token file is empty"),
    (b" \n\t\n", [], "the token file is empty"),
    (b"short", [], "the token is too short to be a secret"),
    (b"two words in the token file", [], "one line of printable ASCII without spaces"),
    ("r\u00e9sum\u00e9-token-with-accents".encode(), [], "one line of printable ASCII without spaces"),
    (TOKEN.encode(), ["--no-auth"], "give either --token-file or --no-auth, not both"),
])
def test_bad_token_setups_are_refused(tmp_path, capsys, content, argv, reason):
    path = str(tmp_path / "missing") if content is None else token_file(tmp_path, content)
    assert main(["serve", "--port", "0", "--token-file", path, *argv]) == 2
    assert reason in capsys.readouterr().err


def test_a_token_file_others_can_read_gets_a_warning(tmp_path, capsys):
    settings_of(args("--token-file", token_file(tmp_path, TOKEN.encode(), mode=0o644)))
    assert "can be read by other users; chmod 600 it" in capsys.readouterr().err


@pytest.mark.parametrize("argv", [
    ["--port", "70000"], ["--port", "http"], ["--workers", "0"], ["--max-body", "0"], ["--max-body", "1G"],
    ["--max-texts", "-1"], ["--timeout", "0"], ["--profile", "fast"], ["--max-connections", "0"],
])
def test_bad_option_values_are_usage_errors(argv, capsys):
    assert main(["serve", *argv]) == 2
    assert "lisanet serve: error: argument" in capsys.readouterr().err


@pytest.mark.parametrize("value, size", [("1048576", 1 << 20), ("512K", 512 << 10), ("2m", 2 << 20), ("100", 100)])
def test_max_body_sizes(value, size):
    assert settings_of(args("--max-body", value)).max_body == size


def test_an_address_in_use_is_refused(capsys):
    with socket.create_server(("127.0.0.1", 0)) as taken:
        port = taken.getsockname()[1]
        assert main(["serve", "--port", str(port)]) == 2
    assert f"cannot listen on 127.0.0.1:{port}" in capsys.readouterr().err


def test_without_the_serve_extra_the_command_says_what_to_install():
    code = ("import sys; sys.modules['uvicorn'] = None; from lisanet_tools.cli import main; "
            "sys.exit(main(['serve', '--port', '0']))")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, timeout=120)
    assert done.returncode == 2
    assert "needs the [serve] extra: pip install 'lisanet[serve]'" in done.stderr


@pytest.mark.parametrize("stop", [signal.SIGTERM, signal.SIGINT])
def test_the_command_serves_and_stops_on_a_signal(stop):
    process = subprocess.Popen([sys.executable, "-m", "lisanet_tools", "serve", "--port", "0", "--workers", "1"],
                               stderr=subprocess.PIPE, text=True)
    try:
        first = process.stderr.readline()  # "lisanet serve: http://127.0.0.1:PORT/ (...)"
        assert first.startswith("lisanet serve: http://127.0.0.1:"), first
        url = first.split()[2]
        for line in process.stderr:  # the application is up once uvicorn says so
            if "Application startup complete" in line:
                break
        assert httpx.get(url + "healthz", timeout=30).json() == {"status": "ok"}
        answer = httpx.post(url + "v1/arabizi", json={"text": "wach nta mzyan?"}, timeout=30).json()
        assert answer == {"result": lisanet_tools.arabizi_to_arabic("wach nta mzyan?")}
        process.send_signal(stop)
        assert process.wait(timeout=60) == 0
    finally:
        if process.poll() is None:
            process.kill()
            process.wait(timeout=60)
        process.stderr.close()


def test_answers_are_not_held_back_by_nagle():
    # Without TCP_NODELAY on the accepted sockets, each answer on a kept-alive connection waits
    # for the client's delayed acknowledgement (~40 ms on Linux).
    with Server() as server, httpx.Client(base_url=server.url, timeout=30) as client:
        assert client.get("/healthz").status_code == 200
        (connection,) = server.server.server_state.connections
        sock = connection.transport.get_extra_info("socket")
        assert sock.getsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY) != 0


@pytest.mark.skipif(not hasattr(os, "sched_getaffinity"), reason="needs sched_getaffinity")
def test_workers_default_to_the_cores_this_process_may_use():
    assert settings_of(args()).workers == len(os.sched_getaffinity(0))
