"""Writes faster than a stalled ingest peer acknowledges: the byte budget
bounds what is queued, `insert` is refused with backpressure, `record`
drops and counts, and nothing admitted is lost once the peer answers."""

import json
import os
import resource
import subprocess
import sys
import time

import pytest

import velk
from velk._velk.observe import record
from client_support import API_KEY
from gandrel_support import Gandrel, bare_environment, client, events_table, ingest_peer, platform, received_rows  # noqa: F401

BUDGET = 8_388_608
ROW = json.dumps({"step": 1, "label": "x" * 10_000})
SCHEMA = json.dumps({"type": "object", "properties": {"step": {"type": "integer"}, "label": {"type": "string"}}})


def fill_until_refused(handle):
    admitted = 0
    while admitted < 10_000:
        try:
            handle.insert(ROW)
        except velk.VelkError as error:
            return admitted, error
        admitted += 1
    pytest.fail("the budget never refused a row")


def saturate(handle):
    """Fills until refused, again after a pause: a refusal can come while the
    producer is sealing staged rows, which frees room once it ends. A fill
    that admits nothing after the pause finds the budget held by messages the
    stalled peer has not acknowledged."""
    admitted = 0
    while True:
        more, error = fill_until_refused(handle)
        admitted += more
        if more == 0 and admitted > 0:
            return admitted, error
        time.sleep(0.2)


def test_a_stalled_peer_bounds_the_queue_by_the_budget_and_loses_nothing(client, ingest_peer):
    ingest_peer.script(*[{"delay": 3}] * 3)
    handle = Gandrel(events_table(), client=client, client_byte_limit_bytes=BUDGET)
    rss_before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    admitted, error = saturate(handle)
    assert (error.code, error.message, error.details) == (
        "VELK_CLIENT_429_QUEUE_FULL", "queue backpressure: handle-wide bounded envelope is saturated", {})
    # Admissions may use the budget less one message's headroom.
    assert 0 < admitted * len(ROW) <= BUDGET - 4_194_304
    assert (resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - rss_before) * 1024 < 4 * BUDGET
    assert handle.dropped == 0

    # record on the same saturated budget drops and counts; insert never does.
    for expected in (1, 2):
        assert record(handle, "ops.events", SCHEMA, ROW) is None
        assert handle.dropped == expected
    assert fill_until_refused(handle)[0] == 0
    assert handle.dropped == 2

    handle.flush()
    assert len(received_rows(ingest_peer, "ops.events")) == admitted


def test_small_batches_to_a_peer_that_never_answers_keep_memory_within_the_budget(bare_environment, platform,  # noqa: F811
                                                                                  ingest_peer, tmp_path):
    ingest_peer.script(*[{"delay": 600}] * 64)
    budget = 64 * 1024 * 1024
    environment = dict(os.environ, PYTHONPATH=os.pathsep.join(
        [os.path.dirname(os.path.abspath(__file__))] + os.environ.get("PYTHONPATH", "").split(os.pathsep)))
    finished = subprocess.run(
        [sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)), "gandrel_stalled_writer.py"),
         platform.origin, ingest_peer.origin, API_KEY, str(budget)],
        env=environment, capture_output=True, text=True, timeout=240, cwd=tmp_path)
    assert finished.returncode == 0, finished.stdout + finished.stderr
    outcome = json.loads(finished.stdout.splitlines()[-1])
    assert outcome["saturated"], outcome
    # What the budget holds, plus what a process of eight producers and a
    # stalled channel needs besides (seals under way, allocator slack).
    assert outcome["growth"] <= budget + 32 * 1024 * 1024, outcome
