"""Peers and helpers of the gandrel class tests: the gRPC ingest peer, the
platform peer with its token and gandrel table dialects, a client over both,
and the rows the ingest peer received."""

import json
import os
import subprocess
import sys

import pytest

from velk._velk.gandrel import Gandrel, TableConfig
from velk.client import VelkClient
from client_support import API_KEY, bare_environment  # noqa: F401

FAKES = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "fakes")

EVENTS_SCHEMA = {"type": "object", "properties": {
    "step": {"type": "integer"}, "label": {"type": "string"}, "payload": {}}}


class IngestPeer:
    """tests/fakes/gandrel_peer.py in plain text on loopback."""

    def __init__(self):
        command = [sys.executable, os.path.join(FAKES, "gandrel_peer.py"), "--plain", "--max-lifetime", "300"]
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.port = json.loads(self.process.stdout.readline())["port"]
        self.origin = f"http://127.0.0.1:{self.port}"

    def _command(self, **command):
        self.process.stdin.write(json.dumps(command) + "\n")
        self.process.stdin.flush()
        return json.loads(self.process.stdout.readline())

    def script(self, *replies):
        self._command(op="script", route="InsertBatch", replies=list(replies))

    def requests(self):
        return self._command(op="requests")["requests"]

    def stop(self):
        self.process.stdin.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


@pytest.fixture
def ingest_peer():
    peer = IngestPeer()
    yield peer
    peer.stop()


@pytest.fixture
def platform(fake_peer):
    return fake_peer(dialect="platform_auth+gandrel_tables+gandrel_query", plain=True, max_lifetime=300.0)


@pytest.fixture
def client(bare_environment, platform, ingest_peer):  # noqa: F811
    return VelkClient(server_url=platform.origin, credential=API_KEY, grpc_url=ingest_peer.origin)


def events_table(fqn="ops.events"):
    return TableConfig.from_json_schema(fqn, json.dumps(EVENTS_SCHEMA))


def received_rows(peer, table=None):
    """Every row the ingest peer kept, in arrival order, as pyarrow read them."""
    rows = []
    for call in peer.requests():
        if call.get("repeat") or (table is not None and call["table"] != table):
            continue
        rows.extend(call["rows"])
    return rows


__all__ = ["Gandrel", "TableConfig", "events_table", "received_rows", "ingest_peer", "platform", "client",
           "bare_environment"]
