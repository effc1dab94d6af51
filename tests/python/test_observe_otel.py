"""velk.otel: run scopes on the OpenTelemetry context stamp the spans started
inside them, exits pair with their entries, and nothing else changes."""

import threading

import pytest
from opentelemetry import trace
from opentelemetry.sdk.trace import TracerProvider
from opentelemetry.sdk.trace.export import SimpleSpanProcessor
from opentelemetry.sdk.trace.export.in_memory_span_exporter import InMemorySpanExporter

from velk import otel


@pytest.fixture(scope="module")
def exporter():
    provider = TracerProvider()
    memory = InMemorySpanExporter()
    provider.add_span_processor(SimpleSpanProcessor(memory))
    trace.set_tracer_provider(provider)
    if trace.get_tracer_provider() is not provider:
        pytest.skip("another tracer provider is installed in this process")
    return memory


def finished(exporter):
    spans = {span.name: dict(span.attributes) for span in exporter.get_finished_spans()}
    exporter.clear()
    return spans


def test_spans_inside_a_scope_carry_the_innermost_pair(exporter):
    tracer = trace.get_tracer("test")
    with tracer.start_as_current_span("outside"):
        pass
    otel._enter_run("uid-a", "run-1")
    with tracer.start_as_current_span("in-a"):
        otel._enter_run("uid-b", "run-1")
        with tracer.start_as_current_span("in-b"):
            pass
        otel._exit_run("uid-b", "run-1")
    otel._exit_run("uid-a", "run-1")
    with tracer.start_as_current_span("after"):
        pass
    spans = finished(exporter)
    assert "velk.card_uid" not in spans["outside"]
    assert spans["in-a"]["velk.card_uid"] == "uid-a"
    assert spans["in-b"] == {"velk.card_uid": "uid-b", "velk.run_id": "run-1"}
    assert "velk.card_uid" not in spans["after"]


def test_an_active_span_is_stamped_once_on_entry(exporter):
    tracer = trace.get_tracer("test")
    with tracer.start_as_current_span("active"):
        otel._enter_run("uid-first", "run-2")
        otel._enter_run("uid-second", "run-2")
        otel._exit_run("uid-second", "run-2")
        otel._exit_run("uid-first", "run-2")
    assert finished(exporter)["active"]["velk.card_uid"] == "uid-first"


def test_a_mismatched_exit_changes_nothing(exporter):
    tracer = trace.get_tracer("test")
    otel._enter_run("uid-a", "run-3")
    otel._exit_run("uid-other", "run-3")
    otel._exit_run("uid-a", "run-other")
    with tracer.start_as_current_span("still-inside"):
        pass
    otel._exit_run("uid-a", "run-3")
    otel._exit_run("uid-a", "run-3")
    with tracer.start_as_current_span("outside"):
        pass
    spans = finished(exporter)
    assert spans["still-inside"]["velk.run_id"] == "run-3"
    assert "velk.run_id" not in spans["outside"]


def test_scopes_are_local_to_their_thread(exporter):
    tracer = trace.get_tracer("test")
    otel._enter_run("uid-main", "run-4")
    thread = threading.Thread(target=lambda: tracer.start_as_current_span("elsewhere").__enter__().end())
    thread.start()
    thread.join()
    otel._exit_run("uid-main", "run-4")
    assert "velk.card_uid" not in finished(exporter)["elsewhere"]


def test_the_processor_is_added_once_per_provider(exporter):
    # The first entry in this process may be this test's own: count velk's
    # processors rather than compare with a count taken before it.
    provider = trace.get_tracer_provider()
    for run in ("a", "b", "c"):
        otel._enter_run("uid", run)
        otel._exit_run("uid", run)
    processors = provider._active_span_processor._span_processors
    assert sum(isinstance(processor, otel.VelkSpanProcessor) for processor in processors) == 1
