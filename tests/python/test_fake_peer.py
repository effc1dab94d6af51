"""The loopback peer that the network tests talk to: scripted replies and
faults, the record of requests, and the ways it stops by itself."""

import base64
import json
import ssl
import time

import httpx
import pytest


def test_it_serves_http2_over_tls_and_records_what_each_request_carried(fake_peer):
    peer = fake_peer()
    with httpx.Client(verify=ssl.create_default_context(cafile=peer.ca_file), http2=True) as client:
        reply = client.post(peer.origin + "/echo?x=1", content=b"\xff body", headers={"x-probe": "1"})
    assert reply.http_version == "HTTP/2"
    assert json.loads(reply.text)["target"] == "/echo?x=1"
    [seen] = peer.requests()
    assert seen["method"] == "POST"
    assert seen["http_version"] == "2"
    assert ["x-probe", "1"] in seen["headers"]
    assert base64.b64decode(seen["body_b64"]) == b"\xff body"


def test_scripted_replies_come_in_order_then_the_dialect_answers(fake_peer):
    peer = fake_peer(plain=True)
    peer.script("GET /json", {"status": 503, "headers": [["retry-after", "2"]]}, {"status": 200, "body_hex": "ff"})
    with httpx.Client() as client:
        first, second, third = (client.get(peer.origin + "/json") for _ in range(3))
        missing = client.get(peer.origin + "/nowhere")
    assert (first.status_code, first.headers["retry-after"]) == (503, "2")
    assert second.content == b"\xff"
    assert third.json() == {"ok": True}
    assert missing.status_code == 404


def test_faults_stall_and_cut_the_reply(fake_peer):
    peer = fake_peer(plain=True)
    peer.script("GET /json", {"delay": 5}, {"body_size": 1000, "close_after": 10})
    with httpx.Client() as client:
        with pytest.raises(httpx.ReadTimeout):
            client.get(peer.origin + "/json", timeout=0.3)
        with pytest.raises(httpx.RemoteProtocolError):
            client.get(peer.origin + "/json")


def test_a_slow_stream_arrives_piece_by_piece(fake_peer):
    peer = fake_peer()
    chunks = [{"data": f"data: {i}\n\n", "delay": 0.1} for i in range(3)]
    peer.script("GET /sse", {"headers": [["content-type", "text/event-stream"]], "chunks": chunks})
    arrivals = []
    with httpx.Client(verify=ssl.create_default_context(cafile=peer.ca_file)) as client:
        with client.stream("GET", peer.origin + "/sse") as reply:
            for piece in reply.iter_raw():
                arrivals.append((time.monotonic(), piece))
    assert b"".join(piece for _, piece in arrivals) == b"data: 0\n\ndata: 1\n\ndata: 2\n\n"
    assert arrivals[-1][0] - arrivals[0][0] >= 0.15


def test_it_ends_when_its_parent_goes_and_after_its_lifetime(fake_peer):
    peer = fake_peer(plain=True)
    peer.process.stdin.close()
    assert peer.process.wait(timeout=10) == 0
    short_lived = fake_peer(plain=True, max_lifetime=0.5)
    assert short_lived.process.wait(timeout=10) == 0
