"""The blocking bridge carries the caller's OpenTelemetry span: the requests a client call sends (here the
boundary probe's platform_request) carry the W3C trace context of the span current in the calling thread, and none
without one."""

import threading

from opentelemetry import trace
from opentelemetry.sdk.trace import TracerProvider
from opentelemetry.trace import NonRecordingSpan, SpanContext, TraceFlags, TraceState

from client_support import API_KEY, bare_environment, header, platform_peer  # noqa: F401

TRACER = TracerProvider().get_tracer("velk-client-tests")


def _traceparent(span):
    context = span.get_span_context()
    return f"00-{context.trace_id:032x}-{context.span_id:016x}-{int(context.trace_flags):02x}"


def _echoed(reply, name):
    return [value for key, value in reply["headers"] if key == name]


def test_a_request_carries_the_current_span_and_none_without_one(boundary, bare_environment, platform_peer):
    client = boundary.VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    assert _echoed(boundary.platform_request(client, "GET", "/echo"), "traceparent") == []
    with TRACER.start_as_current_span("outer") as span:
        reply = boundary.platform_request(client, "GET", "/echo")
    assert _echoed(reply, "traceparent") == [_traceparent(span)]
    assert _echoed(reply, "tracestate") == []
    assert _echoed(boundary.platform_request(client, "GET", "/echo"), "traceparent") == []


def test_the_trace_state_and_flags_travel_with_the_span(boundary, bare_environment, platform_peer):
    client = boundary.VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    context = SpanContext(trace_id=0x0AF7651916CD43DD8448EB211C80319C, span_id=0x00F067AA0BA902B7, is_remote=True,
                          trace_flags=TraceFlags(0), trace_state=TraceState([("vendor", "value")]))
    with trace.use_span(NonRecordingSpan(context)):
        reply = boundary.platform_request(client, "GET", "/echo")
    assert _echoed(reply, "traceparent") == ["00-0af7651916cd43dd8448eb211c80319c-00f067aa0ba902b7-00"]
    assert _echoed(reply, "tracestate") == ["vendor=value"]


def test_threads_calling_at_once_each_carry_their_own_span(boundary, bare_environment, platform_peer):
    client = boundary.VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    seen = {}

    def call(name):
        with TRACER.start_as_current_span(name) as span:
            seen[name] = (_traceparent(span), _echoed(boundary.platform_request(client, "GET", "/echo"), "traceparent"))

    threads = [threading.Thread(target=call, args=(f"span-{index}",)) for index in range(6)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(30)
    assert len(seen) == 6
    assert all(sent == [expected] for expected, sent in seen.values())


def test_a_retried_request_carries_the_same_span(boundary, bare_environment, platform_peer):
    platform_peer.script("GET /echo", {"status": 503, "body": "{}"})
    client = boundary.VelkClient(server_url=platform_peer.origin, credential="ready-bearer-token")
    with TRACER.start_as_current_span("retried") as span:
        boundary.platform_request(client, "GET", "/echo")
    sent = [header(request, "traceparent") for request in platform_peer.requests() if request["target"] == "/echo"]
    assert sent == [[_traceparent(span)]] * 2
