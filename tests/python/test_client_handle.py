"""The connection step of the platform handles, through the boundary probe's ProbeClientHandle: made without
input or output, connected once on first use (one connection for threads arriving together), retried after a
failure; and the flush of the managed tracer provider."""

import threading

import pytest
from opentelemetry.sdk.trace import TracerProvider
from opentelemetry.sdk.trace.export import BatchSpanProcessor
from opentelemetry.sdk.trace.export.in_memory_span_exporter import InMemorySpanExporter

from client_support import API_KEY, bare_environment, platform_peer, token_requests  # noqa: F401


def test_a_handle_is_made_without_touching_configuration_or_network(boundary, bare_environment, platform_peer):
    client = boundary.VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    (bare_environment / "config.toml").write_text("not toml [")
    (bare_environment / "config.toml").chmod(0o600)
    boundary.ProbeClientHandle()
    boundary.ProbeClientHandle(None)
    boundary.ProbeClientHandle(client=client)
    assert platform_peer.requests() == []
    with pytest.raises(boundary.VelkError) as caught:
        boundary.ProbeClientHandle().access_token()
    assert caught.value.code == "VELK_CLIENT_400_CONFIG_INVALID"


def test_a_client_that_is_not_a_velk_client_is_a_type_error_naming_it(boundary):
    for make in (boundary.ProbeClientHandle, boundary.ProbeClientHandle.connect):
        with pytest.raises(TypeError, match="argument 'client'.*'int' object is not an instance of 'VelkClient'"):
            make(client=3)


def test_connect_without_any_credential_raises_the_no_credential_error(boundary, bare_environment, monkeypatch,
                                                                       platform_peer):
    monkeypatch.setenv("VELK_SERVER_URL", platform_peer.origin)
    with pytest.raises(boundary.VelkError) as caught:
        boundary.ProbeClientHandle.connect()
    assert caught.value.code == "VELK_CLIENT_401_NO_CREDENTIALS"


def test_connect_exchanges_once_and_later_calls_send_no_connection(boundary, bare_environment, platform_peer):
    client = boundary.VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    handle = boundary.ProbeClientHandle.connect(client)
    assert type(handle) is boundary.ProbeClientHandle
    assert len(token_requests(platform_peer)) == 1
    assert handle.access_token() == client.access_token()
    assert len(token_requests(platform_peer)) == 1


def test_the_ambient_chain_is_resolved_on_first_use(boundary, bare_environment, monkeypatch, platform_peer):
    monkeypatch.setenv("VELK_SERVER_URL", platform_peer.origin)
    monkeypatch.setenv("VELK_API_KEY", API_KEY)
    handle = boundary.ProbeClientHandle()
    assert platform_peer.requests() == []
    assert handle.access_token().startswith("issued-")
    assert len(token_requests(platform_peer)) == 1


def test_threads_using_an_unconnected_handle_make_one_connection(boundary, bare_environment, platform_peer):
    platform_peer.script("POST /auth/token", {"status": 200, "delay": 0.5, "headers": [["content-type", "application/json"]],
                                              "body": '{"access_token": "slow-token", "token_type": "Bearer", "expires_in": 3600}'})
    handle = boundary.ProbeClientHandle(boundary.VelkClient(server_url=platform_peer.origin, credential=API_KEY))
    tokens = []
    threads = [threading.Thread(target=lambda: tokens.append(handle.access_token())) for _ in range(6)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(30)
    assert tokens == ["slow-token"] * 6
    assert len(token_requests(platform_peer)) == 1


def test_a_failed_connection_is_retried_on_the_next_call(boundary, bare_environment, platform_peer):
    platform_peer.script("POST /auth/token", {"status": 400, "headers": [["content-type", "application/json"]],
                                              "body": '{"error": "invalid_grant"}'})
    handle = boundary.ProbeClientHandle(boundary.VelkClient(server_url=platform_peer.origin, credential=API_KEY))
    with pytest.raises(boundary.VelkError):
        handle.access_token()
    assert handle.access_token().startswith("issued-")
    assert len(token_requests(platform_peer)) == 2


class _Provider:
    def __init__(self, outcome):
        self.outcome = outcome
        self.calls = 0

    def force_flush(self):
        self.calls += 1
        if isinstance(self.outcome, BaseException):
            raise self.outcome
        return self.outcome


class _Deadline(TimeoutError):
    pass




@pytest.mark.parametrize(
    "outcome, failure",
    [
        (True, None),
        (1, None),
        (False, ("force_flush returned false", True)),
        (None, ("force_flush returned false", True)),
        (TimeoutError("late"), ("TimeoutError", True)),
        (_Deadline(), ("_Deadline", True)),
        (ValueError("broken"), ("ValueError", False)),
    ],
)
def test_the_flush_reports_a_false_result_and_a_raised_exception(boundary, outcome, failure):
    provider = _Provider(outcome)
    assert boundary.flush_tracer_provider(provider) == failure
    assert provider.calls == 1


def test_a_flush_failure_leaves_no_python_error_set(boundary):
    class Falsy:
        def __bool__(self):
            raise RuntimeError("no truth")

    assert boundary.flush_tracer_provider(_Provider(Falsy())) == ("force_flush returned false", True)
    assert boundary.flush_tracer_provider(_Provider(KeyError("k"))) == ("KeyError", False)


def test_without_a_managed_provider_the_flush_succeeds(boundary):
    assert boundary.flush_tracer_provider(None) is None


def test_the_flush_exports_the_completed_spans_of_a_real_provider(boundary):
    exporter = InMemorySpanExporter()
    provider = TracerProvider()
    provider.add_span_processor(BatchSpanProcessor(exporter, schedule_delay_millis=60_000))
    tracer = provider.get_tracer("flush-test")
    with tracer.start_as_current_span("done"):
        pass
    active = tracer.start_span("still-open")
    assert exporter.get_finished_spans() == ()
    assert boundary.flush_tracer_provider(provider) is None
    assert [span.name for span in exporter.get_finished_spans()] == ["done"]
    active.end()
    provider.shutdown()
