"""gandrel's table registry (/v1/gandrel/tables), kept in memory.

GET /v1/gandrel/tables lists the entries in registration order (seeded with
"zorv.eval.observations"). POST registers the body's table: "Created" the
first time, "AlreadyExists" for the same declaration again, a 409 problem
(VELK_ZORV_409_GANDREL_FINGERPRINT_MISMATCH) for another declaration of the name.
GET /v1/gandrel/tables/<namespace>/<name> (each a percent-encoded path
segment) answers the stored description, or a 404 problem
(VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND). Requests need an access token
("x-velk-access-token: Bearer issued-..."); else a 401 problem.
"""

import base64
import json
import urllib.parse

TABLES = {}
STAMP = "2026-02-03T04:05:06Z"


def _entry(namespace, name, number):
    return {"namespace": namespace, "name": name, "table_uid": "tbl-%d" % number, "status": "Active",
            "fingerprint": "fp-%d" % number, "registered_at": STAMP, "updated_at": STAMP}


def _seeded():
    if not TABLES:
        declaration = {"namespace": "zorv.eval", "name": "observations",
                       "fields": [{"name": "score", "data_type": "Float64", "nullable": True}]}
        TABLES[("zorv.eval", "observations")] = (declaration, _entry("zorv.eval", "observations", 1))
    return TABLES


def _problem(status, code, detail, details=None):
    body = {"type": "https://velk.dev/problems/" + code, "title": detail, "status": status, "detail": detail,
            "code": code, "details": details if details is not None else {}, "remediation": ""}
    return {"status": status, "headers": [["content-type", "application/problem+json"]], "body": json.dumps(body)}


def _json(value):
    return {"status": 200, "headers": [["content-type", "application/json"]], "body": json.dumps(value)}


def _authorized(request):
    return any(key.lower() == "x-velk-access-token" and value.startswith("Bearer issued-")
               for key, value in request["headers"])


async def list_tables(request):
    if not _authorized(request):
        return _problem(401, "VELK_AUTH_401_UNAUTHENTICATED", "missing access token")
    return _json([entry for _, entry in _seeded().values()])


async def register(request):
    if not _authorized(request):
        return _problem(401, "VELK_AUTH_401_UNAUTHENTICATED", "missing access token")
    declaration = json.loads(base64.b64decode(request["body_b64"]))
    key = (declaration["namespace"], declaration["name"])
    tables = _seeded()
    if key in tables:
        stored, entry = tables[key]
        if stored != declaration:
            table = key[0] + "." + key[1]
            return _problem(409, "VELK_ZORV_409_GANDREL_FINGERPRINT_MISMATCH", "schema fingerprint mismatch",
                            {"variant": "fingerprint_mismatch", "data": {"table": table}})
        outcome = "AlreadyExists"
    else:
        entry = _entry(key[0], key[1], len(tables) + 1)
        tables[key] = (declaration, entry)
        outcome = "Created"
    return _json({"outcome": outcome, "table_uid": entry["table_uid"], "fingerprint": entry["fingerprint"]})


async def describe(request):
    if not _authorized(request):
        return _problem(401, "VELK_AUTH_401_UNAUTHENTICATED", "missing access token")
    raw = request["target"].split("?", 1)[0][len("/v1/gandrel/tables/"):]
    segments = raw.split("/")
    if len(segments) != 2:
        return _problem(404, "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND", "gandrel table not found")
    key = tuple(urllib.parse.unquote(segment) for segment in segments)
    tables = _seeded()
    if key not in tables:
        table = key[0] + "." + key[1]
        return _problem(404, "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND", "gandrel table not found: " + table,
                        {"variant": "table_not_found", "data": {"table": table}})
    declaration, entry = tables[key]
    layout = declaration.get("physical_layout", {"partition_granularity": "hour", "sort_keys": [],
                                                 "bloom_columns": []})
    description = {"entry": entry, "user_fields": declaration["fields"],
                   "correlation_fields": [{"name": "run_id", "data_type": "Utf8", "nullable": True}],
                   "physical_layout": layout, "newer_member": {"ignored": True}}
    for member in ("compaction_target_file_size_bytes", "compaction_type"):
        if member in declaration:
            description[member] = declaration[member]
    return _json(description)


ROUTES = {
    "GET /v1/gandrel/tables": list_tables,
    "POST /v1/gandrel/tables": register,
    "GET /v1/gandrel/tables/*": describe,
}
