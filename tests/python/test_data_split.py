"""Split of velk.data: the four rule constructors, their refusals with the
exact codes, messages and details, and the wire mapping they read back as."""

import datetime
import enum
import math

import pytest

from velk._velk import VelkError
from velk.cards import CardRef
from velk.data import Split

RULE = "VELK_DATA_400_INVALID_SPLIT_RULE"
IDENTIFIER = "identifier must match [a-z][a-z0-9_-]{2,63}"
OPERATORS = ["==", "!=", "<", "<=", ">", ">=", "in"]
VALUE_TYPES = ["bool", "int", "float", "str", "datetime", "list"]
UTC = datetime.timezone.utc


def refusal(build):
    with pytest.raises(VelkError) as caught:
        build()
    return caught.value.code, caught.value.message, caught.value.details


def test_the_class_cannot_be_called_and_reads_are_fresh():
    with pytest.raises(TypeError):
        Split()
    split = Split.index_range(0, 2)
    assert split.strategy == split.to_dict()
    assert split.strategy is not split.to_dict()


@pytest.mark.parametrize(
    "op,written",
    [("==", "Eq"), ("!=", "Ne"), (">", "Gt"), (">=", "Ge"), ("<", "Lt"), ("<=", "Le"), ("in", "In")],
)
def test_column_operators_are_written_by_name(op, written):
    assert Split.column("age", op, 18).to_dict() == {"kind": "Column", "value": {"name": "age", "op": written, "value": 18}}


class Level(enum.IntEnum):
    HIGH = 3


@pytest.mark.parametrize(
    "value,written",
    [
        (True, True),
        (Level.HIGH, 3),
        (2.5, 2.5),
        ("x", "x"),
        ([1, [2, 3], []], [1, [2, 3], []]),
        ([], []),
        (datetime.datetime(2025, 1, 2, 3, 4, 5, tzinfo=UTC), "2025-01-02T03:04:05Z"),
        (datetime.datetime(2025, 1, 2, 3, 4, 5, 500000, tzinfo=UTC), "2025-01-02T03:04:05.500Z"),
        (datetime.datetime(2025, 1, 2, 3, 4, 5, 123, tzinfo=UTC), "2025-01-02T03:04:05.000123Z"),
        (datetime.datetime(1969, 12, 31, 23, 59, 59, tzinfo=UTC), "1969-12-31T23:59:59Z"),
    ],
)
def test_column_values_keep_their_kind(value, written):
    stored = Split.column("x", "in", value).to_dict()["value"]["value"]
    assert stored == written and type(stored) is type(written)


def test_a_nan_value_is_written_as_none():
    assert Split.column("x", "==", math.nan).to_dict()["value"]["value"] is None


@pytest.mark.parametrize("name", ["x", "a" * 64, "col_1-b"])
def test_short_column_names_pass(name):
    assert Split.column(name, "==", 1).to_dict()["value"]["name"] == name


@pytest.mark.parametrize("name", ["Age", "1age", "a b", "a" * 65, ""])
def test_column_names_breaking_the_rule(name):
    assert refusal(lambda: Split.column(name, "==", 1)) == (
        RULE,
        'invalid split column name "' + name + '"',
        {"field": "col", "value": name, "source": IDENTIFIER},
    )


def test_a_column_name_is_quoted_in_its_debug_form():
    assert refusal(lambda: Split.column('a"\\', "==", 1))[1] == 'invalid split column name "a\\"\\\\"'


@pytest.mark.parametrize("op", ["=<", "IN", " ==", ""])
def test_unknown_operators(op):
    assert refusal(lambda: Split.column("x", op, 1)) == (
        RULE,
        'invalid split operator "' + op + '"',
        {"field": "op", "got": op, "accepted": OPERATORS},
    )


@pytest.mark.parametrize(
    "value,python_type",
    [
        ((1, 2), "tuple"),
        ([1, {"a": 1}], "dict"),
        (datetime.datetime(2025, 1, 2), "datetime"),
        (datetime.datetime(2025, 1, 2, tzinfo=datetime.timezone(datetime.timedelta(hours=1))), "datetime"),
        (None, "NoneType"),
    ],
)
def test_unsupported_values(value, python_type):
    assert refusal(lambda: Split.column("x", "==", value)) == (
        RULE,
        "unsupported split column value type",
        {"python_type": python_type, "accepted": VALUE_TYPES},
    )


def test_an_integer_past_64_bits_is_the_converted_overflow():
    code, _, _ = refusal(lambda: Split.column("x", "==", 2**63))
    assert code != RULE


def test_argument_types_are_refused_before_the_rules():
    with pytest.raises(TypeError, match="col"):
        Split.column(1, "==", 1)
    with pytest.raises(TypeError, match="op"):
        Split.column("x", 1, 1)
    with pytest.raises(TypeError, match="start"):
        Split.index_range(0.5, 1)
    with pytest.raises(TypeError, match="values"):
        Split.indices("123")
    with pytest.raises(TypeError, match="values"):
        Split.indices({1, 2})


def test_index_ranges():
    assert Split.index_range(0, 0).to_dict() == {"kind": "IndexRange", "value": {"start": 0, "stop": 0}}
    assert Split.index_range(start=2, stop=9).to_dict() == {"kind": "IndexRange", "value": {"start": 2, "stop": 9}}
    for start, stop in [(5, 3), (-1, 3), (0, -1)]:
        assert refusal(lambda: Split.index_range(start, stop)) == (
            RULE,
            "index range splits require non-negative start <= stop",
            {"start": start, "stop": stop},
        )


def test_indices_keep_their_order():
    assert Split.indices([3, 1, 2]).to_dict() == {"kind": "Indices", "value": [3, 1, 2]}
    assert Split.indices(range(3)).to_dict() == {"kind": "Indices", "value": [0, 1, 2]}


@pytest.mark.parametrize("values", [[1, 1], [0, -2], [5, 2, 5]])
def test_indices_negative_or_repeated(values):
    assert refusal(lambda: Split.indices(values)) == (
        RULE,
        "indices splits require non-negative unique values",
        {"values": values},
    )


def test_indices_empty():
    assert refusal(lambda: Split.indices([])) == (RULE, "indices splits require at least one value", {"values": []})


ARTIFACT = {"kind": "Artifact", "name": "rows", "version": "1.0.0", "space": "team"}


class RefLike:
    def __init__(self, mapping):
        self.mapping = mapping

    def to_dict(self):
        return self.mapping


@pytest.mark.parametrize(
    "card_ref",
    [ARTIFACT, CardRef("Artifact", "rows", "1.0.0", space="team"), RefLike(ARTIFACT)],
    ids=["dict", "CardRef", "to_dict"],
)
def test_materialized_references(card_ref):
    assert Split.materialized(card_ref).to_dict() == {"kind": "Materialized", "value": ARTIFACT}


def test_materialized_refusals():
    model = dict(ARTIFACT, kind="Model")
    assert refusal(lambda: Split.materialized(model)) == (
        RULE,
        "materialized split references must target Artifact cards",
        {"kind": "Model"},
    )
    code, message, details = refusal(lambda: Split.materialized("Artifact/team/rows@1.0.0"))
    assert (code, message, details["value"]) == (
        RULE,
        "materialized split card_ref must be a valid CardRef",
        "Artifact/team/rows@1.0.0",
    )
    assert details["source"]
    code, message, details = refusal(lambda: Split.materialized(dict(ARTIFACT, extra=2**64)))
    assert (code, message) == (RULE, "materialized split card_ref must be a CardRef mapping")
    assert details["source"].startswith("OverflowError: ")


def test_an_exception_of_to_dict_is_raised_converted():
    class Broken:
        def to_dict(self):
            raise ValueError("no mapping")

    with pytest.raises(VelkError, match="no mapping"):
        Split.materialized(Broken())
