"""Dataset rows written from a run view: rows reaching the ingest service in a
registered `zorv.datasets` table with their card and run, one definition
fetch per table, and the refusals in order.

Like test_observe_drift.py, these tests load the observation probe, which
holds the gandrel client's generated protobuf code: they run in a process of
their own, with a `velk` package holding only `velk.otel`."""

import dataclasses
import threading

import pydantic
import pytest
from observe_support import IngestPeer, isolated_only, outside_isolation, probe, run_isolated  # noqa: F401

SALES = "zorv.datasets.sales"
SALES_DESCRIBE = "/v1/gandrel/tables/zorv.datasets/sales"


@outside_isolation
def test_in_a_process_of_its_own(tmp_path):
    run_isolated(__file__, tmp_path)


@pytest.fixture
def world(probe, fake_peer, tmp_path):
    platform = fake_peer(dialect="platform_auth+gandrel_tables+observation_tables")
    ingest = IngestPeer()
    uids = probe.write_observe_bundle(str(tmp_path / "bundle"))
    state = probe.ObserveState(str(tmp_path / "bundle"), platform.origin, f"http://127.0.0.1:{ingest.port}",
                               platform.ca_file)
    yield state, ingest, uids, platform
    ingest.stop()


def describes_of(platform, path):
    return [request for request in platform.requests()
            if request["method"] == "GET" and request["target"].split("?")[0] == path]


def refusal(call):
    with pytest.raises(Exception) as refused:
        call()
    return refused.value


@dataclasses.dataclass
class Sale:
    item: str
    quantity: int
    price: float


class PricedSale(pydantic.BaseModel):
    item: str
    price: float


@isolated_only
def test_rows_reach_the_dataset_table_with_card_and_run(world):
    state, ingest, uids, platform = world
    state.start_gandrel()
    view = state.run("helper")
    observe = view.observe
    observe.record(SALES, {"item": "tea", "quantity": 3, "price": 2.5})
    observe.record(SALES, Sale(item="cake", quantity=1, price=4.0))
    observe.record(SALES, PricedSale(item="jam", price=1.25))
    assert observe.record(SALES, {"item": "bread"}) is None
    state.flush()
    calls = [call for call in ingest.requests() if call["table"] == SALES]
    rows = [row for call in calls for row in call["rows"]]
    assert rows == [
        {"item": "tea", "quantity": 3, "price": 2.5, "card_uid": uids["helper"], "run_id": view.run_id},
        {"item": "cake", "quantity": 1, "price": 4.0, "card_uid": uids["helper"], "run_id": view.run_id},
        {"item": "jam", "quantity": None, "price": 1.25, "card_uid": uids["helper"], "run_id": view.run_id},
        {"item": "bread", "quantity": None, "price": None, "card_uid": uids["helper"], "run_id": view.run_id},
    ]
    assert len(describes_of(platform, SALES_DESCRIBE)) == 1
    state.shutdown()
    closed = refusal(lambda: observe.record(SALES, {"item": "late"}))
    assert closed.code == "VELK_SDK_409_GANDREL_CLOSED"


@isolated_only
def test_concurrent_first_rows_of_a_table_fetch_its_definition_once(world):
    state, ingest, _, platform = world
    state.start_gandrel()
    observe = state.run().observe
    start = threading.Barrier(8)
    failures = []

    def write(number):
        start.wait()
        try:
            observe.record(SALES, {"item": f"item-{number}", "quantity": number})
        except Exception as error:  # reported below with the others
            failures.append(error)

    threads = [threading.Thread(target=write, args=(number,)) for number in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=30)
    assert failures == []
    state.flush()
    rows = [row for call in ingest.requests() if call["table"] == SALES for row in call["rows"]]
    assert sorted(row["quantity"] for row in rows) == list(range(8))
    assert len(describes_of(platform, SALES_DESCRIBE)) == 1
    state.shutdown()


@isolated_only
def test_table_names_outside_the_dataset_namespace_are_refused_before_the_writer(world):
    state, _, _, platform = world
    observe = state.run().observe
    for table in ["zorv.datasets.sales.daily", "zorv.drift.observations", "zorv.datasetsx.a", "zorv.datasets",
                  "sales", ""]:
        refused = refusal(lambda: observe.record(table, {"item": "x"}))
        assert refused.code == "VELK_SDK_400_INVALID_OBSERVATION", table
        assert refused.message == "observe.record writes only registered `zorv.datasets.<name>` tables"
        assert refused.details == {"table": table}
    not_started = refusal(lambda: observe.record(SALES, {"item": "x"}))
    assert not_started.code == "VELK_SDK_400_GANDREL_NOT_STARTED"
    assert not_started.message == "call start_gandrel before observing"
    assert describes_of(platform, SALES_DESCRIBE) == []


@isolated_only
def test_unregistered_tables_fail_at_the_definition_fetch_and_are_asked_again(world):
    state, ingest, _, platform = world
    state.start_gandrel()
    observe = state.run().observe
    for _ in range(2):
        missing = refusal(lambda: observe.record("zorv.datasets.missing", {"item": "x"}))
        assert missing.code == "VELK_ZORV_404_GANDREL_TABLE_NOT_FOUND"
    assert len(describes_of(platform, "/v1/gandrel/tables/zorv.datasets/missing")) == 2
    # An empty last segment passes the namespace check; the definition fetch
    # refuses it (the name does not split into namespace and table).
    empty = refusal(lambda: observe.record("zorv.datasets.", {"item": "x"}))
    assert (empty.code, empty.message) == ("VELK_ZORV_400_SCHEMA_PARSE",
                                           "schema parse failed: table `zorv.datasets.` is not `<namespace>.<name>`")
    state.flush()
    assert [call for call in ingest.requests() if call["rows"]] == []
    state.shutdown()


@isolated_only
def test_rows_that_are_not_objects_or_do_not_fit_the_columns_are_refused(world):
    state, ingest, _, _ = world
    observe = state.run().observe
    with pytest.raises(TypeError, match="table"):
        observe.record(5, {"item": "x"})
    not_a_row = refusal(lambda: observe.record(SALES, [1]))
    assert not_a_row.code == "VELK_SPEC_400_VALIDATION"
    assert not_a_row.message == "row is invalid: expected a mapping, dataclass instance, or Pydantic model"
    assert not_a_row.details["field"] == "row"
    # The row is read before the table name.
    assert refusal(lambda: observe.record("elsewhere", [1])).code == "VELK_SPEC_400_VALIDATION"
    state.start_gandrel()
    cases = [
        ({"item": "x", "quantity": "many"}, "VELK_ZORV_400_SCHEMA_PARSE",
         "schema parse failed: row 0 field `quantity`: value does not match the column type"),
        ({"item": "x", "quantity": 1.5}, "VELK_ZORV_400_SCHEMA_PARSE",
         "schema parse failed: row 0 field `quantity`: value does not match the column type"),
        ({"quantity": 1}, "VELK_ZORV_400_SCHEMA_PARSE",
         "schema parse failed: row 0 field `item`: null/absent value on a non-nullable column"),
        ({"item": "x", "colour": "red"}, "VELK_ZORV_400_GANDREL_UNDECLARED_FIELD", "undeclared field colour in row 0"),
    ]
    for row, code, message in cases:
        refused = refusal(lambda: observe.record(SALES, row))
        assert (refused.code, refused.message) == (code, message), row
    observe.record(SALES, {"item": "fits", "quantity": 2})
    state.flush()
    rows = [row for call in ingest.requests() if call["table"] == SALES for row in call["rows"]]
    assert [row["item"] for row in rows] == ["fits"]
    state.shutdown()
