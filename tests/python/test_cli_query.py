"""`velk query` against the loopback gandrel query peer: rows as an Arrow IPC
stream read back by pyarrow or as JSON lines, the terminal line on standard
error, and the exit status of a failed query."""

import json
import subprocess

import pyarrow as pa
import pytest

from cli_auth_support import command_env, error_report, velk_command

TERMINAL_SOURCES = [{"source": "iceberg", "outcome": "complete"}, {"source": "hot_sealed", "outcome": "complete"},
                    {"source": "live_tail", "outcome": "complete"}]


@pytest.fixture
def query_peer(fake_peer):
    return fake_peer(dialect="gandrel_query", plain=True, max_lifetime=300.0)


def query(peer, home, *args, text=True):
    return subprocess.run([velk_command(), "query", "--server", peer.origin, *args], capture_output=True,
                          text=text, timeout=60, env=command_env(home, VELK_ACCESS_TOKEN="issued-cli"))


def terminal_line(stderr):
    lines = [line for line in stderr.splitlines() if line.startswith('{"outcome"')]
    assert len(lines) == 1, stderr
    return lines[0]


def test_arrow_output_is_one_stream_pyarrow_reads_back(query_peer, tmp_path):
    done = query(query_peer, tmp_path, "--sql", "SELECT * FROM demo rows=10 batches=3 chunk=9", "--format", "arrow",
                 text=False)
    assert done.returncode == 0, done.stderr
    reader = pa.ipc.open_stream(done.stdout)
    assert reader.schema.names == ["id", "name", "score"]
    batches = list(reader)
    assert [batch.num_rows for batch in batches] == [4, 4, 2]
    table = pa.Table.from_batches(batches)
    assert table.column("id").to_pylist() == list(range(10))
    assert table.column("name").to_pylist()[:3] == ["row-0", "row-1", None]
    assert done.stdout.endswith(b"\xff\xff\xff\xff\x00\x00\x00\x00")
    line = json.loads(terminal_line(done.stderr.decode()))
    assert line == {"outcome": "success", "query_class": "interactive", "row_count": 10, "warnings": [],
                    "source_completion": TERMINAL_SOURCES, "error": None,
                    "arrow_ipc_eos": [255, 255, 255, 255, 0, 0, 0, 0]}


def test_an_empty_answer_in_arrow_is_still_a_valid_stream(query_peer, tmp_path):
    done = query(query_peer, tmp_path, "--sql", "SELECT * FROM demo rows=0", "--format", "arrow", text=False)
    assert done.returncode == 0, done.stderr
    table = pa.ipc.open_stream(done.stdout).read_all()
    assert (table.num_rows, table.schema.names) == (0, ["id", "name", "score"])


def test_json_lines_write_one_object_per_row_and_leave_nulls_out(query_peer, tmp_path):
    done = query(query_peer, tmp_path, "--sql", "SELECT * FROM demo rows=4 batches=2")
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [
        '{"id":0,"name":"row-0","score":0}',
        '{"id":1,"name":"row-1","score":0.5}',
        '{"id":2,"score":1}',
        '{"id":3,"name":"row-3","score":1.5}',
    ]
    assert terminal_line(done.stderr).startswith('{"outcome":"success","query_class":"interactive","row_count":4,')

    empty = query(query_peer, tmp_path, "--sql", "SELECT * FROM demo rows=0")
    assert (empty.returncode, empty.stdout) == (0, "")
    assert json.loads(terminal_line(empty.stderr))["row_count"] == 0


def test_variant_and_timestamp_tz_columns_print_as_json_values(query_peer, tmp_path):
    done = query(query_peer, tmp_path, "--sql", "SELECT attrs, at FROM spans columns=special offsets=19800,0,90,-90")
    assert done.returncode == 0, done.stderr
    # Offsets that are not whole minutes are rounded to the nearest minute,
    # and the wall time shown is the stored instant at that offset.
    assert done.stdout.splitlines() == [
        '{"attrs":{"a":2,"b":1},"at":"2024-01-01T05:30:00+05:30"}',
        '{"attrs":42,"at":"2024-01-01T00:00:00Z"}',
        '{"attrs":"hi","at":"2024-01-01T00:02:00+00:02"}',
        '{"attrs":null,"at":"2023-12-31T23:58:00-00:02"}',
        '{"at":"2024-01-01T00:00:00Z"}',
    ]


@pytest.mark.parametrize("words, message", [
    ("variant=nan", "query failed: field attrs row 5 is not a decodable Variant"),
    ("offsets=0,86400", "query failed: field at row 1 is not a valid TIMESTAMP_TZ"),
    ("offsets=0,-86400", "query failed: field at row 1 is not a valid TIMESTAMP_TZ"),
    ("variant=no_value", "query failed: Invalid VariantArray: StructArray must contain a 'value' field"),
    ("variant=binary", "query failed: Invalid VariantArray: requires StructArray as input"),
])
def test_a_cell_without_a_json_form_ends_the_output(query_peer, tmp_path, words, message):
    done = query(query_peer, tmp_path, "--sql", "SELECT * FROM spans columns=special " + words)
    assert done.returncode != 0
    report = error_report(done.stderr)
    assert (report["code"], report["message"]) == ("VELK_CLI_500_QUERY", message)


def test_a_failed_query_writes_its_terminal_line_and_exits_non_zero(query_peer, tmp_path):
    done = query(query_peer, tmp_path, "--sql", "SELECT * FROM demo rows=2 outcome=failed")
    assert done.returncode == 1, done.stderr
    line = json.loads(terminal_line(done.stderr))
    assert line["outcome"] == "failed"
    assert line["arrow_ipc_eos"] == []
    assert list(line["error"]) == ["type", "title", "status", "detail", "code", "details", "remediation"]
    assert line["error"]["code"] == "VELK_ZORV_500_QUERY_EXECUTION_FAILED"
    assert done.stdout.splitlines() == ['{"id":0,"name":"row-0","score":0}', '{"id":1,"name":"row-1","score":0.5}']
    assert "VELK_ZORV_500_QUERY_EXECUTION_FAILED" in done.stderr.split(terminal_line(done.stderr), 1)[1]


def test_a_broken_stream_is_a_problem_without_a_terminal_line(query_peer, tmp_path):
    done = query(query_peer, tmp_path, "--sql", "SELECT * FROM demo fault=truncated")
    assert done.returncode == 1
    assert '{"outcome"' not in done.stderr
    assert "VELK_ZORV_502_QUERY_STREAM_PROTOCOL" in done.stderr


def test_the_sql_comes_from_exactly_one_source_and_a_file_of_at_most_one_mebibyte(query_peer, tmp_path):
    exact = tmp_path / "exact.sql"
    exact.write_bytes(b"SELECT * FROM demo rows=1" + b" " * (1_048_576 - 25))
    done = query(query_peer, tmp_path, "--file", str(exact))
    assert done.returncode == 0, done.stderr
    assert done.stdout == '{"id":0,"name":"row-0","score":0}\n'

    larger = tmp_path / "larger.sql"
    larger.write_bytes(exact.read_bytes() + b" ")
    refused = query(query_peer, tmp_path, "--file", str(larger))
    report = error_report(refused.stderr)
    assert (report["code"], report["message"]) == ("VELK_CLI_500_QUERY", "query failed: SQL file exceeds 1 MiB")

    missing = query(query_peer, tmp_path, "--file", str(tmp_path / "absent.sql"))
    assert error_report(missing.stderr)["code"] == "VELK_CLI_500_IO"
    sent = [request for request in query_peer.requests() if request["target"] == "/v1/query"]
    assert len(sent) == 1


def test_a_blank_server_is_missing_configuration(query_peer, tmp_path):
    done = subprocess.run([velk_command(), "query", "--server", "   ", "--sql", "SELECT 1"], capture_output=True,
                          text=True, timeout=60, env=command_env(tmp_path, VELK_ACCESS_TOKEN="issued-cli"))
    report = error_report(done.stderr)
    assert (report["code"], report["message"]) == ("VELK_CLI_400_QUERY_CONFIG",
                                                   "query configuration is missing --server")


def ipc_hex(*batches):
    """The batches as one Arrow IPC stream written by pyarrow, in hex for the
    peer's `ipc` word."""
    sink = pa.BufferOutputStream()
    with pa.ipc.new_stream(sink, batches[0].schema) as writer:
        for batch in batches:
            writer.write_batch(batch)
    return sink.getvalue().to_pybytes().hex()


def dictionary_batches():
    """Two batches whose dictionaries differ: a top-level string dictionary,
    one inside a list and one inside a struct."""
    labels = pa.list_(pa.dictionary(pa.int8(), pa.string()))
    tagged = pa.struct([("tag", pa.dictionary(pa.int32(), pa.int64())), ("n", pa.int32())])
    schema = pa.schema([("colour", pa.dictionary(pa.int32(), pa.string())), ("labels", labels), ("tagged", tagged)])
    first = pa.record_batch([
        pa.array(["red", None, "blue", "red"]).dictionary_encode(),
        pa.array([["a", "b"], None, [], ["b", None]], labels),
        pa.array([{"tag": 7, "n": 1}, None, {"tag": None, "n": 3}, {"tag": 7, "n": 4}], tagged),
    ], schema=schema)
    second = pa.record_batch([
        pa.array(["green", "green"]).dictionary_encode(),
        pa.array([["z"], ["y", "z"]], labels),
        pa.array([{"tag": 9, "n": 5}, {"tag": 8, "n": 6}], tagged),
    ], schema=schema)
    return first, second


def test_dictionary_columns_reach_arrow_output_as_dictionaries(query_peer, tmp_path):
    first, second = dictionary_batches()
    done = query(query_peer, tmp_path, "--sql", "SELECT ipc=" + ipc_hex(first, second), "--format", "arrow",
                 text=False)
    assert done.returncode == 0, done.stderr
    table = pa.ipc.open_stream(done.stdout).read_all()
    assert table.schema == first.schema
    assert table.to_pylist() == first.to_pylist() + second.to_pylist()
    assert done.stdout.endswith(b"\xff\xff\xff\xff\x00\x00\x00\x00")


def test_dictionary_columns_print_their_values_as_json_lines(query_peer, tmp_path):
    first, second = dictionary_batches()
    done = query(query_peer, tmp_path, "--sql", "SELECT ipc=" + ipc_hex(first, second))
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [
        '{"colour":"red","labels":["a","b"],"tagged":{"tag":7,"n":1}}',
        '{}',
        '{"colour":"blue","labels":[],"tagged":{"n":3}}',
        '{"colour":"red","labels":["b",null],"tagged":{"tag":7,"n":4}}',
        '{"colour":"green","labels":["z"],"tagged":{"tag":9,"n":5}}',
        '{"colour":"green","labels":["y","z"],"tagged":{"tag":8,"n":6}}',
    ]


@pytest.mark.parametrize("sql", [
    "SELECT * FROM demo rows=4 batches=2 outcome=failed",
    "SELECT * FROM demo rows=4 batches=2 fault=truncated",
    "SELECT * FROM demo rows=4 batches=2 fault=no_terminal",
    "SELECT * FROM demo rows=0 outcome=failed",
])
def test_a_failed_answer_never_reads_as_a_complete_arrow_stream(query_peer, tmp_path, sql):
    done = query(query_peer, tmp_path, "--sql", sql, "--format", "arrow", text=False)
    assert done.returncode != 0
    with pytest.raises((pa.ArrowInvalid, OSError)):
        pa.ipc.open_stream(done.stdout).read_all()


def test_json_lines_give_decimals_times_durations_and_maps_their_forms(query_peer, tmp_path):
    from datetime import time, timedelta
    from decimal import Decimal
    batch = pa.record_batch([
        pa.array([Decimal("12.30"), None], pa.decimal128(4, 2)),
        pa.array([time(10, 30, 0, 250000), time(0, 0)], pa.time64("us")),
        pa.array([timedelta(milliseconds=-1500), timedelta(0)], pa.duration("ms")),
        pa.array([[("a", 1)], []], pa.map_(pa.string(), pa.int64())),
        pa.array([[1, 2], None], pa.list_(pa.int16(), 2)),
    ], names=["price", "at", "took", "counts", "pair"])
    done = query(query_peer, tmp_path, "--sql", "SELECT ipc=" + ipc_hex(batch))
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == [
        '{"price":12.30,"at":"10:30:00.250","took":"-PT1.500S","counts":[["a",1]],"pair":[1,2]}',
        '{"at":"00:00:00","took":"PT0S","counts":[]}',
    ]
