"""gandrel's table registry (the `gandrel_tables` dialect) with the two fixed
observation tables stored as the ingest service declares them:
"zorv.drift.observations" (6 columns) and "zorv.eval.observations" (7 columns,
in place of the other dialect's seeded one)."""

from dialects import gandrel_tables

_CREATED_AT = {"name": "created_at", "data_type": {"Timestamp": {"unit": "Microsecond", "tz": "+00:00"}},
               "nullable": False}

DRIFT_FIELDS = [
    {"name": "record_id", "data_type": "Utf8", "nullable": False},
    {"name": "series", "data_type": "Utf8", "nullable": False},
    {"name": "num_value", "data_type": "Float64", "nullable": True},
    {"name": "str_value", "data_type": "Utf8", "nullable": True},
    {"name": "session_id", "data_type": "Utf8", "nullable": True},
    _CREATED_AT,
]

EVAL_FIELDS = [
    {"name": "record_id", "data_type": "Utf8", "nullable": False},
    {"name": "session_id", "data_type": "Utf8", "nullable": True},
    {"name": "context", "data_type": "Variant", "nullable": False},
    {"name": "trace_id", "data_type": {"FixedSizeBinary": {"len": 16}}, "nullable": True},
    {"name": "span_id", "data_type": {"FixedSizeBinary": {"len": 8}}, "nullable": True},
    _CREATED_AT,
    {"name": "media", "data_type": "Variant", "nullable": True},
]


def _seed_fixed_tables():
    tables = gandrel_tables._seeded()
    for number, (namespace, fields) in enumerate((("zorv.drift", DRIFT_FIELDS), ("zorv.eval", EVAL_FIELDS))):
        key = (namespace, "observations")
        declaration = {"namespace": namespace, "name": "observations", "fields": fields}
        if tables.get(key, (None,))[0] != declaration:
            tables[key] = (declaration, gandrel_tables._entry(namespace, "observations", 100 + number))


async def describe(request):
    _seed_fixed_tables()
    return await gandrel_tables.describe(request)


ROUTES = {
    "GET /v1/gandrel/tables/*": describe,
}
