"""A collected query result as Python values: the whole answer as one Arrow
IPC stream read by pyarrow, the kinds of its timestamp columns, its
TIMESTAMP_TZ cells as RFC 3339 texts, and Variant cells decoded from bytes
written by hand from the encoding."""

import struct

import pyarrow as pa
import pytest

import velk
from velk._velk.gandrel import Gandrel, QueryResult
from gandrel_support import bare_environment, client, ingest_peer, platform  # noqa: F401

BOUNDARY = {"boundary": "gandrel_python"}


def velk_error(call, *args, **kwargs):
    with pytest.raises(velk.VelkError) as caught:
        call(*args, **kwargs)
    return caught.value


# Variant bytes: metadata without names, and values of each form.
NO_NAMES = b"\x01\x00\x00"


def names(*keys):
    """Metadata whose dictionary holds the keys in the given order."""
    offsets, at = [0], 0
    for key in keys:
        at += len(key)
        offsets.append(at)
    return bytes([0x11, len(keys)] + offsets) + b"".join(key.encode() for key in keys)


def container(header, ids, members):
    """A list (ids None) or object with 4-byte offsets."""
    offsets, at = [], 0
    for member in members:
        offsets.append(at)
        at += len(member)
    offsets.append(at)
    head = bytes([header, len(members)]) + bytes(ids or [])
    return head + b"".join(struct.pack("<I", offset) for offset in offsets) + b"".join(members)


def array(*members):
    return container(0x0F, None, members)


def obj(fields):
    """`fields`: (field id, value bytes) pairs in the order written."""
    return container(0x0E, [field_id for field_id, _ in fields], [value for _, value in fields])


def nested(levels, inner):
    for _ in range(levels):
        inner = array(inner)
    return inner


def int8(value):
    return b"\x0c" + struct.pack("<b", value)


def double(value):
    return b"\x1c" + struct.pack("<d", value)


def float32(value):
    return b"\x38" + struct.pack("<f", value)


def decimal(width, scale, unscaled):
    type_id = {4: 0x20, 8: 0x24, 16: 0x28}[width]
    return bytes([type_id, scale]) + unscaled.to_bytes(width, "little", signed=True)


def decode_failure(metadata, value):
    error = velk_error(QueryResult.variant_to_python, metadata, value)
    assert (error.code, error.details) == ("VELK_SPEC_500_INTERNAL", BOUNDARY)
    prefix = "query result Variant does not decode: "
    assert error.message.startswith(prefix)
    return error.message[len(prefix):]


@pytest.mark.parametrize("metadata, value, expected", [
    (NO_NAMES, obj([]), {}),
    (NO_NAMES, decimal(16, 0, 18446744073709551615), 18446744073709551615),
    (NO_NAMES, decimal(16, 0, 2**63), 2**63),
    (names("a", "b"), obj([(0, int8(2)), (1, int8(1))]), {"a": 2, "b": 1}),
    (names("x"), obj([(0, array(int8(-3), double(0.5), b"\x09hi", b"\x00", b"\x04", b"\x08"))]),
     {"x": [-3, 0.5, "hi", None, True, False]}),
])
def test_variant_cells_decode_to_exact_python_values(metadata, value, expected):
    decoded = QueryResult.variant_to_python(metadata, value)
    assert decoded == expected
    assert type(decoded) is type(expected)
    if isinstance(expected, dict):
        assert list(decoded) == list(expected)


def python_nested(levels, inner):
    for _ in range(levels):
        inner = [inner]
    return inner


@pytest.mark.parametrize("innermost, expected", [(array(), []), (array(int8(7)), [7])])
def test_sixty_four_nested_lists_decode(innermost, expected):
    assert QueryResult.variant_to_python(NO_NAMES, nested(63, innermost)) == python_nested(63, expected)


def test_variant_cells_read_as_a_static_method_of_an_instance_too(client):
    result = Gandrel(client=client).sql("SELECT 1")
    assert result.variant_to_python(names("a", "b"), obj([(0, int8(2)), (1, int8(1))])) == {"a": 2, "b": 1}


@pytest.mark.parametrize("metadata, value, failure", [
    (NO_NAMES, nested(65, array()), 'TooDeep { path: "' + "/0" * 64 + '", depth: 65 }'),
    (NO_NAMES, decimal(16, 1, 15), 'NumericOutOfRange { path: "", numeric_kind: "decimal" }'),
    (NO_NAMES, decimal(16, 0, 5), 'NumericOutOfRange { path: "", numeric_kind: "decimal" }'),
    (NO_NAMES, decimal(4, 0, 5), 'NumericOutOfRange { path: "", numeric_kind: "decimal" }'),
    (NO_NAMES, decimal(8, 2, 500), 'NumericOutOfRange { path: "", numeric_kind: "decimal" }'),
    (names("x"), obj([(0, array(int8(1), double(float("nan"))))]),
     'NumericOutOfRange { path: "/x/1", numeric_kind: "double" }'),
    (names("x"), obj([(0, array(int8(1), float32(float("nan"))))]),
     'NumericOutOfRange { path: "/x/1", numeric_kind: "double" }'),
    (names("a", "b"), obj([(1, int8(1)), (0, int8(2))]), 'InvalidJson { path: "" }'),
    (names("a/b", "c"), obj([(0, obj([(1, b"\x00"), (1, b"\x00")]))]), 'InvalidJson { path: "/a~1b" }'),
    (NO_NAMES, b"\x0c", 'InvalidJson { path: "" }'),
    (b"\x02\x00\x00", b"\x00", 'InvalidJson { path: "" }'),
    (NO_NAMES, obj([(0, b"\x00")]), 'InvalidJson { path: "" }'),
])
def test_variant_cells_without_an_exact_value_are_refused(metadata, value, failure):
    assert decode_failure(metadata, value) == failure


def test_the_first_failure_of_the_first_kind_is_reported():
    # A NaN comes first in document order, but an unsorted object wins; with
    # two numbers out of range the first one is named.
    meta = names("a", "b")
    unsorted = obj([(1, b"\x00"), (0, b"\x00")])
    assert decode_failure(meta, array(double(float("inf")), unsorted)) == 'InvalidJson { path: "/1" }'
    assert decode_failure(meta, array(nested(65, array()), decimal(4, 0, 1), double(float("nan")))) == \
        'NumericOutOfRange { path: "/1", numeric_kind: "decimal" }'


def test_the_byte_ceiling_is_checked_before_any_parsing():
    long_text = b"\x40" + struct.pack("<I", 8388608 - 3 - 5) + b"x" * (8388608 - 3 - 5)
    assert QueryResult.variant_to_python(NO_NAMES, long_text) == "x" * (8388608 - 8)
    assert decode_failure(NO_NAMES, long_text + b"!") == "TooLarge { bytes: 8388609 }"
    assert decode_failure(b"\x00" * 8388609, b"") == "TooLarge { bytes: 8388609 }"


def test_variant_arguments_must_be_bytes():
    assert QueryResult.variant_to_python(type("B", (bytes,), {})(NO_NAMES), int8(5)) == 5
    with pytest.raises(TypeError, match="metadata"):
        QueryResult.variant_to_python(bytearray(NO_NAMES), int8(5))
    with pytest.raises(TypeError, match="value"):
        QueryResult.variant_to_python(NO_NAMES, "x")


def test_to_bytes_is_the_whole_answer_and_an_empty_one_keeps_its_schema(client):
    handle = Gandrel(client=client)
    whole = pa.ipc.open_stream(handle.sql("SELECT rows=7 batches=3").to_bytes()).read_all()
    assert whole.num_rows == 7 and whole.column("id").to_pylist() == list(range(7))
    empty = pa.ipc.open_stream(handle.sql("SELECT rows=0 batches=0").to_bytes()).read_all()
    assert empty.num_rows == 0
    assert empty.schema.names == ["id", "name", "score"]
    assert empty.schema.field("score").type == pa.float64()


def test_timestamp_kinds_name_the_top_level_timestamp_columns(client):
    result = Gandrel(client=client).sql("SELECT columns=kinds")
    assert result.timestamp_kinds() == [("a", "TIMESTAMP_NTZ"), ("b", "TIMESTAMP_LTZ"), ("c", "TIMESTAMP_TZ")]
    assert Gandrel(client=client).sql("SELECT 1").timestamp_kinds() == []


def test_timestamp_tz_cells_render_at_their_own_offsets_across_batches(client):
    result = Gandrel(client=client).sql("SELECT columns=kinds")
    assert result.timestamp_tz_texts("c") == [
        "1970-01-01T02:00:00+02:00", "1970-01-01T00:00:00.001500Z", "1970-01-01T00:00:00.001Z", None,
        "2023-12-31T19:00:00-05:00"]
    # The shape alone decides: a zoned `local` still renders.
    assert result.timestamp_tz_texts("e") == ["1970-01-01T00:00:00Z"] * 5


def test_an_offset_that_is_not_whole_minutes_is_rounded_and_names_the_same_instant(client):
    # local - utc: 5:30, 0, 90 s, -(5 h 30 s), 59 s; utc is 2024-01-01T00:00:00Z.
    result = Gandrel(client=client).sql("SELECT columns=special offsets=19800,0,90,-18030,59")
    assert result.timestamp_tz_texts("at") == [
        "2024-01-01T05:30:00+05:30", "2024-01-01T00:00:00Z", "2024-01-01T00:02:00+00:02",
        "2023-12-31T18:59:00-05:01", "2024-01-01T00:01:00+00:01"]


@pytest.mark.parametrize("sql, column", [
    ("SELECT columns=kinds", "d"),
    ("SELECT columns=kinds", "a"),
    ("SELECT columns=kinds", "missing"),
    ("SELECT columns=special offsets=0,86400", "at"),
    ("SELECT columns=special offsets=-86400", "at"),
])
def test_a_column_that_is_not_timestamp_tz_fails_the_whole_call(client, sql, column):
    error = velk_error(Gandrel(client=client).sql(sql).timestamp_tz_texts, column)
    assert (error.code, error.message, error.details) == (
        "VELK_SPEC_500_INTERNAL", f"`{column}` is not a TIMESTAMP_TZ column", BOUNDARY)


def test_a_result_without_batches_has_no_timestamp_texts(client):
    assert Gandrel(client=client).sql("SELECT rows=0 batches=0").timestamp_tz_texts("anything") == []


def test_the_terminal_of_a_result_is_a_new_typed_view_each_time(client):
    result = Gandrel(client=client).sql("SELECT rows=2")
    first, second = result.terminal, result.terminal
    assert first is not second
    assert (first.outcome, first.row_count) == (second.outcome, second.row_count) == ("success", 2)
    assert list(first.source_completion.items()) == [
        ("hot_sealed", "complete"), ("iceberg", "complete"), ("live_tail", "complete")]


def dictionary_stream():
    """Two batches of dictionary-encoded columns (top level, inside a list,
    inside a struct) whose dictionaries differ, as pyarrow writes them."""
    labels = pa.list_(pa.dictionary(pa.int8(), pa.string()))
    tagged = pa.struct([("tag", pa.dictionary(pa.int32(), pa.int64())), ("n", pa.int32())])
    schema = pa.schema([("colour", pa.dictionary(pa.int32(), pa.string())), ("labels", labels), ("tagged", tagged)])
    batches = [
        pa.record_batch([pa.array(["red", None, "blue"]).dictionary_encode(),
                         pa.array([["a", "b"], None, ["b", None]], labels),
                         pa.array([{"tag": 7, "n": 1}, None, {"tag": None, "n": 3}], tagged)], schema=schema),
        pa.record_batch([pa.array(["green"]).dictionary_encode(), pa.array([["z"]], labels),
                         pa.array([{"tag": 9, "n": 5}], tagged)], schema=schema),
    ]
    sink = pa.BufferOutputStream()
    with pa.ipc.new_stream(sink, schema) as writer:
        for batch in batches:
            writer.write_batch(batch)
    return sink.getvalue().to_pybytes(), batches


def test_to_bytes_carries_dictionary_encoded_columns_with_their_dictionaries(client):
    stream, batches = dictionary_stream()
    result = Gandrel(client=client).sql("SELECT ipc=" + stream.hex())
    read = pa.ipc.open_stream(result.to_bytes()).read_all()
    assert read.schema == batches[0].schema
    assert read.to_pylist() == [row for batch in batches for row in batch.to_pylist()]
    assert read.column("colour").chunk(1).dictionary.to_pylist() == ["green"]
