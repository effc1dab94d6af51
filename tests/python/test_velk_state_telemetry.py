"""VelkState.start_telemetry: the tracer provider of velk.otel installed once with the state's client, an
application's own provider refused, and a failed installation retried."""

import json
import subprocess
import sys
import threading
import types

import pytest

from state_support import hydrated_graph  # noqa: F401
from test_velk_state_hydrated import trusted  # noqa: F401
from velk import VelkError
from velk.client import VelkClient
from velk.state import VelkState


class Otel(types.ModuleType):
    """Stands in for velk.otel, the package module that owns the OpenTelemetry set-up."""

    def __init__(self, results):
        super().__init__("velk.otel")
        self.results, self.clients = list(results), []

    def _start_telemetry(self, client):
        self.clients.append(client)
        result = self.results.pop(0)
        if isinstance(result, Exception):
            raise result
        return result


@pytest.fixture
def otel(monkeypatch):
    def install(*results):
        module = Otel(results)
        monkeypatch.setitem(sys.modules, "velk.otel", module)
        return module

    return install


@pytest.fixture
def state(hydrated_graph, trusted):
    bundle, _, _ = hydrated_graph
    client = VelkClient(server_url="http://127.0.0.1:9", credential="velk_ak_test-key")
    return VelkState.from_path(bundle, client, trusted_artifact_hashes=trusted)


def test_the_provider_is_installed_once_with_the_states_client(state, otel):
    module = otel(object())
    threads = [threading.Thread(target=state.start_telemetry) for _ in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(timeout=30)
    assert state.start_telemetry() is None
    assert len(module.clients) == 1 and isinstance(module.clients[0], VelkClient)
    assert module.clients[0].server_url == "http://127.0.0.1:9"


def test_an_application_provider_is_refused_and_a_failure_can_be_retried(state, otel):
    module = otel(None, ValueError("exporter down"), object())
    with pytest.raises(VelkError) as caught:
        state.start_telemetry()
    assert caught.value.code == "VELK_SDK_409_TELEMETRY_PROVIDER_EXISTS"
    assert caught.value.message == "an OpenTelemetry tracer provider is already installed"
    assert caught.value.details == {}
    with pytest.raises(ValueError, match="exporter down"):
        state.start_telemetry()
    state.start_telemetry()
    state.start_telemetry()
    assert len(module.clients) == 3


# Run in a process of its own: the global tracer provider can be set only once.
WITH_PACKAGE_OTEL = r"""
import json, sys
from opentelemetry import trace
from velk.client import VelkClient
from velk.state import VelkState
import velk.otel

bundle, trusted, application_provider = sys.argv[1], json.loads(sys.argv[2]), sys.argv[3] == "own"
if application_provider:
    from opentelemetry.sdk.trace import TracerProvider
    trace.set_tracer_provider(TracerProvider())
client = VelkClient(server_url="http://127.0.0.1:9", credential="velk_ak_test-key")
state = VelkState.from_path(bundle, client, trusted_artifact_hashes=trusted)
try:
    state.start_telemetry()
except Exception as error:
    print(json.dumps({"error": error.code}))
    sys.exit(0)
provider = trace.get_tracer_provider()
velk.otel._enter_run("card-uid", "run-id")
with trace.get_tracer("probe").start_as_current_span("inside") as span:
    attributes, context = dict(span.attributes), span.get_span_context()
velk.otel._exit_run("card-uid", "run-id")
print(json.dumps({"provider": type(provider).__module__, "attributes": attributes, "valid": context.is_valid,
                  "again": state.start_telemetry(), "flushed": provider.force_flush()}))
"""


@pytest.mark.parametrize("application_provider", [False, True])
def test_the_package_installs_the_sdk_provider_unless_the_application_has_one(hydrated_graph, trusted,
                                                                              application_provider):
    bundle, _, _ = hydrated_graph
    finished = subprocess.run(
        [sys.executable, "-c", WITH_PACKAGE_OTEL, str(bundle), json.dumps(trusted),
         "own" if application_provider else "none"], capture_output=True, text=True, timeout=120)
    assert finished.returncode == 0, finished.stderr
    outcome = json.loads(finished.stdout)
    if application_provider:
        assert outcome == {"error": "VELK_SDK_409_TELEMETRY_PROVIDER_EXISTS"}
    else:
        assert outcome == {"provider": "opentelemetry.sdk.trace", "valid": True, "again": None, "flushed": True,
                           "attributes": {"velk.card_uid": "card-uid", "velk.run_id": "run-id"}}
