"""VelkState's lifecycle methods against the loopback platform and ingest peers: `run` opening views, the Gandrel
writer started once, flushed and shut down, the phase errors in order, the managed provider's flush merged with
the drain, and the argument checks."""

import sys
import types

import pytest

from client_support import API_KEY
from gandrel_support import IngestPeer, TableConfig, events_table
from test_run_invoke import AGENT_UIDS, SERVICE_UID, invoke_bundle  # noqa: F401
from velk import VelkError
from velk.client import VelkClient
from velk.state import VelkState

NOT_STARTED = ("VELK_SDK_400_GANDREL_NOT_STARTED", "call start_gandrel before observing")
ALREADY_STARTED = ("VELK_SDK_409_GANDREL_ALREADY_STARTED", "this VelkState already started Gandrel")
CLOSED = ("VELK_SDK_409_GANDREL_CLOSED", "this VelkState was shut down; create a new state to start again")


@pytest.fixture
def ingest():
    peer = IngestPeer()
    yield peer
    peer.stop()


@pytest.fixture
def platform(fake_peer):
    return fake_peer(dialect="platform_auth+gandrel_tables+observation_tables", plain=True, max_lifetime=300.0)


@pytest.fixture
def new_state(invoke_bundle, platform, ingest):  # noqa: F811
    def make():
        client = VelkClient(server_url=platform.origin, credential=API_KEY, grpc_url=ingest.origin)
        return VelkState.from_path(invoke_bundle, client)

    return make


def raised(call, *arguments, **keywords):
    with pytest.raises(VelkError) as caught:
        call(*arguments, **keywords)
    return caught.value.code, caught.value.message


def drift_rows(ingest):
    return [row for call in ingest.requests() if call["table"] == "zorv.drift.observations" for row in call["rows"]]


def test_run_opens_views_of_the_root_or_of_an_alias(new_state):
    state = new_state()
    root = state.run()
    assert (root.alias, root.for_card("helper").run_id) == ("root", root.run_id)
    helper = state.run(alias="helper")
    assert helper.alias == "helper" and helper.run_id != root.run_id
    assert len(helper.run_id) == 36 and helper.run_id[14] == "7"
    assert raised(state.run, "nope")[0] == "VELK_SDK_404_UNKNOWN_ALIAS"
    with pytest.raises(TypeError, match="argument 'alias'"):
        state.run(5)


def test_the_writer_phases_in_order(new_state, ingest):
    state = new_state()
    observe = state.run("helper").observe
    assert raised(observe.drift, {"latency": 1.0}) == NOT_STARTED
    assert raised(state.flush) == NOT_STARTED
    state.start_gandrel()
    assert raised(state.start_gandrel) == ALREADY_STARTED
    observe.drift({"latency": 1.5})
    state.flush()
    [row] = drift_rows(ingest)
    assert (row["series"], row["num_value"], row["card_uid"]) == ("latency", 1.5, AGENT_UIDS["helper"])
    state.run().observe.drift({"latency": 2.5})
    state.shutdown()
    rows = drift_rows(ingest)
    assert [(row["num_value"], row["card_uid"]) for row in rows] == [(1.5, AGENT_UIDS["helper"]), (2.5, SERVICE_UID)]
    state.shutdown()
    for call in (state.start_gandrel, state.flush, lambda: observe.drift({"latency": 3.0})):
        assert raised(call) == CLOSED
    assert len(drift_rows(ingest)) == 2


def test_a_state_shut_down_before_its_start_stays_closed(new_state, ingest):
    state = new_state()
    state.shutdown()
    assert raised(state.start_gandrel) == CLOSED
    assert raised(state.flush) == CLOSED
    assert ingest.requests() == []


def test_a_refused_start_leaves_the_state_startable(new_state):
    state = new_state()
    assert raised(state.start_gandrel, client_byte_limit_bytes=8388607)[0] == "VELK_CLIENT_400_CONFIG_INVALID"
    state.start_gandrel(None, 8388608)
    state.shutdown()


def test_start_gandrel_takes_a_table_config_or_none(new_state):
    state = new_state()
    with pytest.raises(TypeError, match="argument 'table'"):
        state.start_gandrel({"fqn": "ops.events"})
    with pytest.raises(TypeError, match="argument 'client_byte_limit_bytes'"):
        state.start_gandrel(client_byte_limit_bytes="big")
    with pytest.raises(OverflowError):
        state.start_gandrel(client_byte_limit_bytes=-1)
    assert isinstance(events_table(), TableConfig)
    state.start_gandrel(table=events_table())
    state.shutdown()


class Provider:
    """A managed tracer provider whose force_flush answers from a script."""

    def __init__(self, outcome):
        self.outcome, self.calls = outcome, 0

    def force_flush(self):
        self.calls += 1
        if isinstance(self.outcome, BaseException):
            raise self.outcome
        return self.outcome


@pytest.fixture
def managed(monkeypatch):
    """Installs a scripted provider through a stand-in velk.otel and returns it."""
    def install(state, outcome):
        provider = Provider(outcome)
        module = types.ModuleType("velk.otel")
        module._start_telemetry = lambda client: provider
        monkeypatch.setitem(sys.modules, "velk.otel", module)
        state.start_telemetry()
        return provider

    return install


@pytest.mark.parametrize("outcome, code, cause", [
    (False, "VELK_SDK_504_TELEMETRY_FLUSH_TIMEOUT", "force_flush returned false"),
    (TimeoutError("slow"), "VELK_SDK_504_TELEMETRY_FLUSH_TIMEOUT", "TimeoutError"),
    (ValueError("broken"), "VELK_SDK_503_TELEMETRY_FLUSH_FAILED", "ValueError"),
])
def test_a_failed_provider_flush_is_raised_after_the_drain(new_state, managed, ingest, outcome, code, cause):
    state = new_state()
    provider = managed(state, outcome)
    with pytest.raises(VelkError) as not_started:
        state.flush()
    assert not_started.value.code == code
    assert not_started.value.details == {"stage": "opentelemetry", "cause": cause,
                                         "native_code": "VELK_SDK_400_GANDREL_NOT_STARTED"}
    state.start_gandrel()
    state.run("helper").observe.drift({"latency": 1.0})
    with pytest.raises(VelkError) as drained:
        state.shutdown()
    assert drained.value.details["native_code"] is None
    if code.endswith("TIMEOUT"):
        assert drained.value.message == ("the managed OpenTelemetry provider did not flush completed spans within "
                                         f"its export timeout ({cause})")
    else:
        assert drained.value.message == f"the managed OpenTelemetry provider failed to flush completed spans ({cause})"
    # The drain ran although the provider failed, and the provider stays installed.
    assert len(drift_rows(ingest)) == 1
    assert raised(state.start_gandrel)[0] == CLOSED[0]
    assert provider.calls == 2


def test_a_provider_that_flushes_leaves_the_drains_outcome(new_state, managed):
    state = new_state()
    provider = managed(state, True)
    assert raised(state.flush) == NOT_STARTED
    state.shutdown()
    state.shutdown()
    assert provider.calls == 3


def test_from_path_checks_its_arguments_before_reading(tmp_path):
    missing = tmp_path / "absent"
    for arguments, keywords, name in [
        ((5,), {}, "path"),
        ((missing, "client"), {}, "client"),
        ((missing,), {"interfaces": ["x"]}, "interfaces"),
        ((missing,), {"load_kwargs": 3}, "load_kwargs"),
        ((missing,), {"trusted_artifact_hashes": ()}, "trusted_artifact_hashes"),
    ]:
        with pytest.raises(TypeError, match=f"argument '{name}'"):
            VelkState.from_path(*arguments, **keywords)


def test_text_signatures():
    assert VelkState.run.__text_signature__ == "($self, alias=None)"
    assert VelkState.start_gandrel.__text_signature__ == "($self, table=None, client_byte_limit_bytes=None)"
    assert VelkState.flush.__text_signature__ == "($self)"
    assert VelkState.shutdown.__text_signature__ == "($self)"


def test_a_failed_final_drain_leaves_the_writer_for_another_shutdown(new_state, ingest):
    state = new_state()
    state.start_gandrel()
    state.run("helper").observe.drift({"latency": 1.0})
    ingest.script({"status": "PERMISSION_DENIED", "message": "denied", "details": [
        {"type_url": "type.googleapis.com/google.rpc.ErrorInfo", "reason": "VELK_ZORV_403_GANDREL_CARD_SCOPE",
         "domain": "velk"}]})
    assert raised(state.shutdown)[0] == "VELK_ZORV_403_GANDREL_CARD_SCOPE"
    # Still started: a second start is refused as such, and the shutdown can be retried.
    assert raised(state.start_gandrel) == ALREADY_STARTED
    state.shutdown()
    assert raised(state.start_gandrel) == CLOSED

