"""gandrel's table registry (the `gandrel_tables` dialect) with the two fixed
observation tables stored as the ingest service declares them:
"zorv.drift.observations" (6 columns) and "zorv.eval.observations" (7 columns,
in place of the other dialect's seeded one); and one caller-owned dataset table,
"zorv.datasets.sales" (item, quantity, price)."""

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

# A dataset table a caller registered beforehand.
SALES_FIELDS = [
    {"name": "item", "data_type": "Utf8", "nullable": False},
    {"name": "quantity", "data_type": "Int64", "nullable": True},
    {"name": "price", "data_type": "Float64", "nullable": True},
]


def _seed_fixed_tables():
    tables = gandrel_tables._seeded()
    seeded = (("zorv.drift", "observations", DRIFT_FIELDS), ("zorv.eval", "observations", EVAL_FIELDS),
              ("zorv.datasets", "sales", SALES_FIELDS))
    for number, (namespace, name, fields) in enumerate(seeded):
        key = (namespace, name)
        declaration = {"namespace": namespace, "name": name, "fields": fields}
        if tables.get(key, (None,))[0] != declaration:
            tables[key] = (declaration, gandrel_tables._entry(namespace, name, 100 + number))


async def describe(request):
    _seed_fixed_tables()
    return await gandrel_tables.describe(request)


ROUTES = {
    "GET /v1/gandrel/tables/*": describe,
}
