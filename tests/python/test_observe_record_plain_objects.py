"""Plain dicts of plain values are written straight from their Python objects;
every other object goes through its JSON text. Both ways must record the same
rows and refuse the same input: each observation is made once from a dict and
once from a copy of it in a dict subclass (which takes the JSON text way), and
the service's rows or the errors are compared.

Runs in a process of its own, as test_observe_record.py does."""

import json

import pytest

from observe_support import IngestPeer, isolated_only, outside_isolation, probe, run_isolated  # noqa: F401


@outside_isolation
def test_in_a_process_of_its_own(tmp_path):
    run_isolated(__file__, tmp_path)


@pytest.fixture
def started(probe, fake_peer, tmp_path):  # noqa: F811
    platform = fake_peer(dialect="platform_auth+gandrel_tables+observation_tables")
    ingest = IngestPeer()
    probe.write_observe_bundle(str(tmp_path / "bundle"))
    state = probe.ObserveState(str(tmp_path / "bundle"), platform.origin, f"http://127.0.0.1:{ingest.port}",
                               platform.ca_file)
    state.start_gandrel()
    yield state, ingest
    state.shutdown()
    ingest.stop()


class ThroughText(dict):
    """Not a plain dict: written by `json.dumps`."""


def rows_by_table(state, ingest, table):
    """Each row the peer took for the table, once: a batch sent again after a slow
    answer carries the same rows. Rows are told apart by their whole content,
    since the rows of one drift observation share its record id."""
    state.flush()
    rows = {}
    for call in ingest.requests():
        if call["table"] == table:
            for row in call["rows"]:
                rows.setdefault(json.dumps(row, sort_keys=True), row)
    return list(rows.values())


def without_ids(row):
    return {key: value for key, value in row.items() if key not in ("record_id", "created_at")}


FEATURES = [
    {"count": 2 ** 53, "floor": -(2 ** 53), "tiny": 1e-7, "huge": 1.5e300, "negative-zero": -0.0,
     "whole": 3.0, "tenth": 0.1, "flag": True, "off": False},
    {"text": "h\u00e9llo \u2603 \U0001F600 \n\"quoted\" \\ \x00 \u2028"},
    {"zzz": 1, "aaa": "first by name", "mmm": 0.30000000000000004},
]


@isolated_only
@pytest.mark.parametrize("features", FEATURES)
def test_drift_rows_of_a_plain_dict_match_those_of_its_json_text(started, features):
    state, ingest = started
    observe = state.run("helper").observe
    observe.drift(features)
    plain = rows_by_table(state, ingest, "zorv.drift.observations")
    ingest_calls = len(ingest.requests())
    observe.drift(ThroughText(features))
    through_text = rows_by_table(state, ingest, "zorv.drift.observations")[len(plain):]
    assert len(ingest.requests()) == ingest_calls + 1
    assert [row["series"] for row in plain] == sorted(features)
    assert [without_ids(row) for row in plain] == [without_ids(row) for row in through_text]


CONTEXTS = [
    {"question": "What is the capital of France?", "answer": "Paris", "score": 0.9},
    {"nested": [1, -0.0, 1e21, None, True, {"deep": [2 ** 62, -(2 ** 63), [[[]]], {}]}],
     "": "the empty key", "text": "\u00e9\u2028\x00\t\"", "float": 0.30000000000000004},
    {"keys": {1: "an int key", None: "a None key"}},
]


@isolated_only
@pytest.mark.parametrize("context", CONTEXTS)
def test_eval_rows_of_a_plain_dict_match_those_of_its_json_text(started, context):
    state, ingest = started
    observe = state.run("helper").observe
    observe.eval(context, trace_id="ab" * 16)
    observe.eval(ThroughText(context), trace_id="ab" * 16)
    plain, through_text = rows_by_table(state, ingest, "zorv.eval.observations")
    assert without_ids(plain) == without_ids(through_text)
    assert json.loads(json.dumps(plain["trace_id"])) == repr(bytes.fromhex("ab" * 16))


@isolated_only
def test_plain_dicts_the_json_text_refuses_are_refused_the_same_way(started):
    state, _ = started
    observe = state.run().observe
    for features in [{"a": float("nan")}, {"ok_name": 2 ** 64}, {"Bad": 1}, {"a": None}, {1: 2}, {}]:
        with pytest.raises(Exception) as plain:
            observe.drift(features)
        with pytest.raises(Exception) as through_text:
            observe.drift(ThroughText(features))
        assert (plain.value.code, plain.value.message, plain.value.details) == (
            through_text.value.code, through_text.value.message, through_text.value.details), features
    for context in [{"a": float("inf")}, {"a": "\ud800"}, {"a": {"b": 1j}}]:
        with pytest.raises(Exception) as plain:
            observe.eval(context)
        with pytest.raises(Exception) as through_text:
            observe.eval(ThroughText(context))
        assert (plain.value.code, plain.value.message) == (through_text.value.code, through_text.value.message)
