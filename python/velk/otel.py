"""Correlation of OpenTelemetry spans with Velk runs.

Entering a `Run` view calls `_enter_run(card_uid, run_id)` and leaving it
calls `_exit_run(card_uid, run_id)`. The pair is kept on a scope stack in the
execution-local OpenTelemetry context, and spans started while a scope is
open carry its card UID and run id as the attributes "velk.card_uid" and
"velk.run_id". Nothing here flushes, starts a span or calls a server.
"""

from __future__ import annotations

import threading
from typing import Optional, Tuple

try:
    from opentelemetry import context as otel_context
    from opentelemetry import trace
    from opentelemetry.context import Context
except ImportError as missing:  # pragma: no cover - exercised only without the extra
    raise ImportError(
        "velk.otel needs the OpenTelemetry packages: install velk with its `otel` extra (pip install 'velk[otel]')"
    ) from missing

__all__ = ["VelkSpanProcessor", "CARD_UID_ATTRIBUTE", "RUN_ID_ATTRIBUTE"]

CARD_UID_ATTRIBUTE = "velk.card_uid"
RUN_ID_ATTRIBUTE = "velk.run_id"

_SCOPES_KEY = otel_context.create_key("velk.run_scopes")

Scope = Tuple[str, str]

# The tokens of each entry, innermost last, per pair: detaching restores the
# context that was current before the matching entry.
_tokens = threading.local()

_processor_lock = threading.Lock()
_processor_providers = set()


def _scopes(context: Optional[Context] = None) -> Tuple[Scope, ...]:
    return otel_context.get_value(_SCOPES_KEY, context) or ()


def _innermost(context: Optional[Context] = None) -> Optional[Scope]:
    scopes = _scopes(context)
    return scopes[-1] if scopes else None


def _stamp(span, scope: Scope) -> None:
    card_uid, run_id = scope
    span.set_attribute(CARD_UID_ATTRIBUTE, card_uid)
    span.set_attribute(RUN_ID_ATTRIBUTE, run_id)


class VelkSpanProcessor:
    """Stamps every span started inside an open run scope with the
    innermost scope's card UID and run id."""

    def on_start(self, span, parent_context: Optional[Context] = None) -> None:
        scope = _innermost(parent_context) or _innermost()
        if scope is not None:
            _stamp(span, scope)

    def _on_ending(self, span) -> None:
        pass

    def on_end(self, span) -> None:
        pass

    def shutdown(self) -> None:
        pass

    def force_flush(self, timeout_millis: int = 30000) -> bool:
        return True


def _ensure_processor() -> None:
    provider = trace.get_tracer_provider()
    add = getattr(provider, "add_span_processor", None)
    if add is None:
        return
    with _processor_lock:
        if id(provider) in _processor_providers:
            return
        add(VelkSpanProcessor())
        _processor_providers.add(id(provider))


def _stamp_current_span(scope: Scope) -> None:
    span = trace.get_current_span()
    if not span.is_recording():
        return
    attributes = getattr(span, "attributes", None) or {}
    if CARD_UID_ATTRIBUTE not in attributes:
        _stamp(span, scope)


def _enter_run(card_uid: str, run_id: str) -> None:
    """Push (card UID, run id) onto the run scope stack of the current
    context, stamp an active recording span that carries no card UID yet, and
    make sure the global tracer provider has the Velk span processor."""
    scope = (card_uid, run_id)
    token = otel_context.attach(otel_context.set_value(_SCOPES_KEY, _scopes() + (scope,)))
    stacks = getattr(_tokens, "stacks", None)
    if stacks is None:
        stacks = _tokens.stacks = []
    stacks.append((scope, token))
    _stamp_current_span(scope)
    _ensure_processor()


def _exit_run(card_uid: str, run_id: str) -> None:
    """Pop the innermost run scope when it is (card UID, run id); a
    mismatched exit changes nothing."""
    scope = (card_uid, run_id)
    stacks = getattr(_tokens, "stacks", None)
    if not stacks or _innermost() != scope or stacks[-1][0] != scope:
        return
    _, token = stacks.pop()
    otel_context.detach(token)


def _start_telemetry(client):
    """Install the application-wide tracer provider and return it, or return
    None when the application installed its own provider first.

    The installed provider is the OpenTelemetry SDK's, carrying the Velk span
    processor, so spans get real trace and span ids that travel to the
    platform as `traceparent` and stamp run scopes. `client` is the state's
    `VelkClient`; spans are not exported anywhere by this provider.
    """
    if not isinstance(trace.get_tracer_provider(), trace.ProxyTracerProvider):
        return None
    try:
        from opentelemetry.sdk.trace import TracerProvider
    except ImportError as missing:
        raise ImportError(
            "VelkState.start_telemetry needs the OpenTelemetry SDK: install velk with its `otel` extra"
        ) from missing
    provider = TracerProvider()
    provider.add_span_processor(VelkSpanProcessor())
    with _processor_lock:
        _processor_providers.add(id(provider))
    trace.set_tracer_provider(provider)
    return provider
