"""The platform peer with the card registry's store, upload, download and graph routes, and moto as the S3
endpoint its upload plans presign for: the peers a registration with artifacts runs against, end to end."""

import json
import pathlib
import subprocess
import sys

import pytest

from client_support import API_KEY, bare_environment  # noqa: F401

FAKES = pathlib.Path(__file__).resolve().parents[1] / "fakes"
UPLOAD_DIALECTS = ("platform_auth+card_registry+card_registry_uploads+card_registry_downloads"
                   "+card_registry_graph")
EXAMPLES = pathlib.Path(__file__).resolve().parents[2] / "examples"
EXAMPLE_WORKSPACE = EXAMPLES / "workspace"
# A card with artifacts is registered on its own: this tree holds one Data card and its sample file.
ARTIFACT_CARD = EXAMPLES / "artifact-card"
ARTIFACT_FILE = ARTIFACT_CARD / "customers-sample.jsonl"


@pytest.fixture(scope="module")
def s3_endpoint():
    """moto's S3 server on a loopback port, for the module's tests."""
    process = subprocess.Popen([sys.executable, str(FAKES / "moto_server.py"), "--max-lifetime", "300"],
                               stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        port = json.loads(process.stdout.readline())["port"]
        yield f"http://127.0.0.1:{port}"
    finally:
        process.stdin.close()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


@pytest.fixture
def upload_peer(fake_peer, s3_endpoint, monkeypatch):
    """A fresh platform peer whose uploads go to the module's S3 endpoint."""
    monkeypatch.setenv("VELK_TEST_S3_ENDPOINT", s3_endpoint)
    return fake_peer(dialect=UPLOAD_DIALECTS, plain=True, max_lifetime=300.0)


@pytest.fixture
def home(tmp_path):
    """The command line's configuration directory."""
    directory = tmp_path / "home"
    directory.mkdir()
    return directory


@pytest.fixture
def scratch(tmp_path):
    """The commands' temporary directory, to see what they leave in it."""
    directory = tmp_path / "scratch"
    directory.mkdir()
    return directory


def registry_targets(peer):
    """(method, target) of every registry request, in order."""
    return [(request["method"], request["target"].split("?")[0]) for request in peer.requests()
            if request["target"].startswith("/v1/cards") and "/test/" not in request["target"]]
