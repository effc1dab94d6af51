"""Run.invoke over a hydrated state: the Agent card of a view's alias runs once with string variables, on its
declared route or on one given for the call; on the platform's model gateway every call carries the run id and
the Agent card's UID, and the caller's span reaches the gateway as trace context."""

import base64
import json
import threading
import time

import pytest
from opentelemetry import trace
from opentelemetry.sdk.trace import TracerProvider
from opentelemetry.sdk.trace.export import SimpleSpanProcessor
from opentelemetry.sdk.trace.export.in_memory_span_exporter import InMemorySpanExporter

from client_support import API_KEY, bare_environment, header  # noqa: F401
from state_support import hydrate, with_relationships
from registry_support import post
from velk import VelkError
from velk.client import VelkClient
from velk.state import VelkState

SERVICE_UID = "01890a5d-ac96-774b-bcce-b302099a9101"
GREETING_UID = "01890a5d-ac96-774b-bcce-b302099a9102"
VERTEX_GREETING_UID = "01890a5d-ac96-774b-bcce-b302099a9103"
AGENT_UIDS = {
    "helper": "01890a5d-ac96-774b-bcce-b302099a9111",
    "native-helper": "01890a5d-ac96-774b-bcce-b302099a9112",
    "tooling": "01890a5d-ac96-774b-bcce-b302099a9113",
    "vertex-helper": "01890a5d-ac96-774b-bcce-b302099a9114",
    "hasty": "01890a5d-ac96-774b-bcce-b302099a9115",
}
GATEWAY = {"kind": "velk_gateway", "deployment": "team-a"}
NATIVE = {"kind": "native"}
GRAPH_DIALECTS = "platform_auth+card_registry+card_registry_downloads+card_registry_graph"
CHAT = "/v1/chat/completions"


def ref(kind, name, uid):
    return {"kind": kind, "name": name, "version": "1.0.0", "space": "team", "uid": uid}


def prompt_card(prompt, name, uid):
    from velk.prompt import PromptCard

    return with_relationships(json.loads(PromptCard(prompt, "team", name, "1.0.0", uid).model_dump_json()), [])


def agent_card(name, prompt_ref, route, **spec):
    return with_relationships({
        "apiVersion": "velk/v1", "kind": "Agent",
        "metadata": {"name": name, "version": "1.0.0", "space": "team", "uid": AGENT_UIDS[name]},
        "spec": {"prompt": prompt_ref, "execution_route": route, **spec}}, [(prompt_ref, None)])


def invoke_cards():
    """A Service whose components are an openai Prompt, a Vertex Prompt and five Agents over them: "helper" on
    the gateway, "native-helper" on the native route, "tooling" with a tool name, "vertex-helper" on the gateway
    with the Vertex Prompt, and "hasty" on the gateway with a time-out of 300 ms."""
    from velk.prompt import Prompt

    greeting = ref("Prompt", "greeting", GREETING_UID)
    vertex_greeting = ref("Prompt", "vertex-greeting", VERTEX_GREETING_UID)
    agents = [agent_card("helper", greeting, GATEWAY),
              agent_card("native-helper", greeting, NATIVE),
              agent_card("tooling", greeting, GATEWAY, tool_names=["weather"]),
              agent_card("vertex-helper", vertex_greeting, GATEWAY),
              agent_card("hasty", greeting, GATEWAY, run_config={"timeout_ms": 300})]
    components = [(greeting, "greeting"), (vertex_greeting, "vertex-greeting")]
    components += [(ref("Agent", card["metadata"]["name"], card["metadata"]["uid"]), card["metadata"]["name"])
                   for card in agents]
    service = with_relationships({
        "apiVersion": "velk/v1", "kind": "Service",
        "metadata": {"name": "churn-svc", "version": "1.0.0", "space": "team", "uid": SERVICE_UID},
        "spec": {"components": [{"alias": alias, "ref": target} for target, alias in components]}}, components)
    prompts = [prompt_card(Prompt.openai_chat("gpt-4o", messages=["Hi ${name}"]), "greeting", GREETING_UID),
               prompt_card(Prompt.vertex("gemini-2.5-flash", messages=["Hi ${name}"]), "vertex-greeting",
                           VERTEX_GREETING_UID)]
    return [{"card": card} for card in [service, *prompts, *agents]]


@pytest.fixture(scope="module")
def invoke_bundle(tmp_path_factory):
    """The bundle of invoke_cards, registered in the loopback registry and hydrated once per module."""
    import pathlib
    import sys

    fakes = pathlib.Path(__file__).resolve().parents[1] / "fakes"
    sys.path.insert(0, str(fakes))
    try:
        from fake_peer import FakePeer
    finally:
        sys.path.remove(str(fakes))
    scratch = tmp_path_factory.mktemp("invoke")
    peer = FakePeer(dialect=GRAPH_DIALECTS, plain=True, max_lifetime=300.0)
    try:
        post(peer, "/v1/cards/test/graph", {"cards": invoke_cards()})
        return hydrate(peer, scratch / "bundle")
    finally:
        peer.stop()


@pytest.fixture(scope="module")
def spans():
    """An in-memory exporter on the process's SDK tracer provider (installed here when none is)."""
    provider = trace.get_tracer_provider()
    if not isinstance(provider, TracerProvider):
        trace.set_tracer_provider(TracerProvider())
        provider = trace.get_tracer_provider()
    if not isinstance(provider, TracerProvider):
        pytest.skip("another tracer provider is installed in this process")
    memory = InMemorySpanExporter()
    provider.add_span_processor(SimpleSpanProcessor(memory))
    return memory


@pytest.fixture
def gateway(fake_peer):
    return fake_peer(dialect="platform_auth+model_gateway", plain=True, max_lifetime=120.0)


@pytest.fixture
def state(invoke_bundle, gateway):
    return VelkState.from_path(invoke_bundle, VelkClient(server_url=gateway.origin, credential=API_KEY))


def model_calls(peer, target=CHAT):
    return [request for request in peer.requests() if request["target"] == target]


def body(request):
    return json.loads(base64.b64decode(request["body_b64"]))


def test_the_gateway_answers_with_the_run_id_and_the_agent_uid_on_every_call(state, gateway):
    run = state.run("helper")
    assert run.invoke({"name": "Ada"}) == "echo: Hi Ada"
    sibling = state.run().for_card("helper")
    assert sibling.invoke(variables={"name": "Bo"}) == "echo: Hi Bo"
    first, second = model_calls(gateway)
    assert body(first)["model"] == "team-a/gpt-4o"
    assert header(first, "velk-run-id") == [run.run_id]
    assert header(second, "velk-run-id") == [sibling.run_id] and sibling.run_id != run.run_id
    assert header(first, "velk-card-uid") == header(second, "velk-card-uid") == [AGENT_UIDS["helper"]]
    assert header(first, "velk-prompt-provider") == ["openai"]
    assert header(first, "x-velk-access-token")[0].startswith("Bearer issued-")


def test_the_callers_span_reaches_the_gateway_as_trace_context(state, gateway, spans):
    with trace.get_tracer("test").start_as_current_span("caller") as span:
        state.run("helper").invoke({"name": "Ada"})
        context = span.get_span_context()
    [call] = model_calls(gateway)
    flags = int(context.trace_flags)
    assert header(call, "traceparent") == [f"00-{context.trace_id:032x}-{context.span_id:016x}-{flags:02x}"]


def test_a_variables_dict_subclass_none_and_empty_are_taken_alike(state, gateway):
    class Ordered(dict):
        pass

    run = state.run("helper")
    assert run.invoke(Ordered(name="Ada")) == "echo: Hi Ada"
    for empty in (None, {}):
        with pytest.raises(VelkError) as unbound:
            run.invoke(empty)
        assert unbound.value.code == "VELK_AGENT_422_PROMPT"
    assert len(model_calls(gateway)) == 1


@pytest.fixture
def provider_peer(fake_peer, monkeypatch):
    """The loopback OpenAI peer as the process default registry's openai client."""
    from velk._velk.providers import _init_default_providers

    peer = fake_peer(dialect="model_providers", plain=True, max_lifetime=120.0)
    monkeypatch.setenv("OPENAI_API_KEY", "sk-invoke")
    monkeypatch.setenv("OPENAI_BASE_URL", peer.origin + "/v1")
    _init_default_providers()
    yield peer
    monkeypatch.undo()
    _init_default_providers()


def test_a_native_route_for_the_call_replaces_the_declared_gateway_route(state, gateway, provider_peer):
    assert state.run("helper").invoke({"name": "Ada"}, route=NATIVE) == "echo: Hi Ada"
    [call] = model_calls(provider_peer)
    assert body(call)["model"] == "gpt-4o"
    assert header(call, "authorization") == ["Bearer sk-invoke"]
    assert header(call, "velk-run-id") == []
    # No platform client was built: the platform was never asked for a token.
    assert gateway.requests() == []


def test_a_gateway_route_for_the_call_replaces_the_declared_native_route(state, gateway, provider_peer):
    run = state.run("native-helper")
    assert run.invoke({"name": "Ada"}, route={"kind": "velk_gateway", "deployment": "team-b"}) == "echo: Hi Ada"
    [call] = model_calls(gateway)
    assert body(call)["model"] == "team-b/gpt-4o"
    assert header(call, "velk-card-uid") == [AGENT_UIDS["native-helper"]]
    assert header(call, "velk-run-id") == [run.run_id]
    assert run.invoke({"name": "Bo"}) == "echo: Hi Bo"
    assert len(model_calls(provider_peer)) == 1


@pytest.mark.parametrize("alias, route, reason", [
    ("tooling", None, "Run.invoke supports only a tool-free Agent"),
    ("tooling", NATIVE, "Run.invoke supports only a tool-free Agent"),
    ("vertex-helper", None, "a local velk_gateway route cannot target a Vertex Prompt"),
], ids=["tools", "tools on native", "vertex on the gateway"])
def test_refusals_come_before_any_client_or_model_call(state, gateway, alias, route, reason):
    with pytest.raises(VelkError) as refused:
        state.run(alias).invoke({"name": "Ada"}, route=route)
    assert refused.value.code == "VELK_AGENT_422_VALIDATION"
    assert refused.value.message == f"Agent `{alias}`: {reason}"
    assert refused.value.details == {"alias": alias}
    assert gateway.requests() == []


def test_a_vertex_prompt_on_a_native_route_is_left_to_the_loop(state, gateway, monkeypatch):
    from velk._velk.providers import _init_default_providers

    for name in ("GOOGLE_CLOUD_PROJECT", "GOOGLE_APPLICATION_CREDENTIALS", "VERTEX_ACCESS_TOKEN"):
        monkeypatch.delenv(name, raising=False)
    _init_default_providers()
    with pytest.raises(VelkError) as failed:
        state.run("vertex-helper").invoke({"name": "Ada"}, route=NATIVE)
    assert failed.value.code != "VELK_AGENT_422_VALIDATION"
    assert "vertex" in failed.value.message.lower()
    assert gateway.requests() == []


@pytest.mark.parametrize("alias, kind", [(None, "Service"), ("greeting", "Prompt")])
@pytest.mark.parametrize("route", [None, GATEWAY])
def test_a_view_whose_alias_names_no_agent_is_refused_by_the_lookup(state, gateway, alias, kind, route):
    # The hydrated bundle files its root Service under the alias "root" too.
    view = state.run(alias)
    with pytest.raises(VelkError) as refused:
        view.invoke({"name": "Ada"}, route=route)
    assert refused.value.code == "VELK_SDK_400_CARD_KIND_MISMATCH"
    assert refused.value.details["alias"] == view.alias
    assert (refused.value.details["expected_kind"], refused.value.details["actual_kind"]) == ("Agent", kind)
    assert gateway.requests() == []


def test_a_root_view_without_a_root_alias_is_an_unknown_alias(invoke_bundle, gateway, tmp_path):
    import shutil

    import yaml

    bundle = tmp_path / "bundle"
    shutil.copytree(invoke_bundle, bundle)
    metadata = yaml.safe_load((bundle / "metadata.yaml").read_text())
    for card in metadata["cards"]:
        card["aliases"] = sorted("service" if alias == "root" else alias for alias in card["aliases"])
    (bundle / "metadata.yaml").write_text(json.dumps(metadata))
    projection = yaml.safe_load((bundle / "aliases" / "root.yaml").read_text())
    projection["alias"] = "service"
    (bundle / "aliases" / "service.yaml").write_text(json.dumps(projection))
    (bundle / "aliases" / "root.yaml").unlink()
    state = VelkState.from_path(bundle, VelkClient(server_url=gateway.origin, credential=API_KEY))
    assert "root" not in state.aliases
    with pytest.raises(VelkError) as unknown:
        state.run().invoke({"name": "Ada"})
    assert unknown.value.code == "VELK_SDK_404_UNKNOWN_ALIAS"
    assert unknown.value.details["alias"] == "root"


@pytest.mark.parametrize("arguments, error, text", [
    ({"variables": [("name", "Ada")]}, TypeError, "argument 'variables'"),
    ({"variables": {"name": 1}}, TypeError, "argument 'variables'"),
    ({"variables": {1: "Ada"}}, TypeError, "argument 'variables'"),
    ({"variables": 3, "route": [1]}, TypeError, "argument 'variables'"),
    ({"variables": {"name": "Ada"}, "route": [("kind", "native")]}, TypeError, "argument 'route'"),
    ({"variables": {"name": "Ada"}, "route": {"deployment": "team-a"}}, VelkError,
     "route is invalid: missing field `kind`"),
], ids=["variables list", "int value", "int key", "variables first", "route list", "route without kind"])
def test_arguments_are_checked_before_anything_runs(state, gateway, arguments, error, text):
    with pytest.raises(error) as refused:
        state.run("helper").invoke(**arguments)
    assert text in str(refused.value)
    if error is VelkError:
        assert refused.value.code == "VELK_SPEC_400_VALIDATION"
        assert list(refused.value.details) == ["field", "reason"] and refused.value.details["field"] == "route"
    assert gateway.requests() == []


def test_route_is_keyword_only(state):
    with pytest.raises(TypeError):
        state.run("helper").invoke({"name": "Ada"}, NATIVE)


def test_a_gateway_refusal_with_a_platform_code_is_raised_as_that_code(state, gateway):
    refusal = {"error": {"message": "nothing deployed", "type": "velk_gateway_error", "param": "model",
                         "code": "VELK_GATEWAY_404_MODEL_UNAVAILABLE"}}
    gateway.script("POST " + CHAT, {"status": 404, "headers": [["content-type", "application/json"]],
                                    "body": json.dumps(refusal)})
    with pytest.raises(VelkError) as refused:
        state.run("helper").invoke({"name": "Ada"})
    assert refused.value.code == "VELK_GATEWAY_404_MODEL_UNAVAILABLE"
    assert refused.value.message == "Gateway model unavailable"
    assert not refused.value.details
    # The view stays usable.
    assert state.run("helper").invoke({"name": "Ada"}) == "echo: Hi Ada"


def test_the_cards_time_out_bounds_the_loop(state, gateway):
    gateway.script("POST " + CHAT, {"delay": 3.0, "status": 200, "body": "{}"})
    started = time.monotonic()
    with pytest.raises(VelkError) as timed_out:
        state.run("hasty").invoke({"name": "Ada"})
    assert time.monotonic() - started < 2.5
    assert timed_out.value.code == "VELK_AGENT_504_TIMEOUT"
    assert timed_out.value.details["timeout_ms"] == 300


def test_other_threads_run_while_invoke_waits(state, gateway):
    gateway.script("POST " + CHAT, {"delay": 1.0, "status": 200, "headers": [["content-type", "application/json"]],
                                    "body": json.dumps({
                                        "id": "c", "object": "chat.completion", "created": 1, "model": "team-a/gpt-4o",
                                        "choices": [{"index": 0, "finish_reason": "stop",
                                                     "message": {"role": "assistant", "content": "late"}}]})})
    ticks = []
    done = threading.Event()

    def tick():
        while not done.is_set():
            ticks.append(1)
            time.sleep(0.01)

    ticker = threading.Thread(target=tick)
    ticker.start()
    try:
        assert state.run("helper").invoke({"name": "Ada"}) == "late"
    finally:
        done.set()
        ticker.join(timeout=10)
    assert len(ticks) > 20


def test_a_gateway_route_without_any_credential_fails_with_the_clients_error(invoke_bundle, bare_environment):  # noqa: F811
    state = VelkState.from_path(invoke_bundle)
    with pytest.raises(VelkError) as failed:
        state.run("helper").invoke({"name": "Ada"})
    assert failed.value.code == "VELK_CLIENT_401_NO_CREDENTIALS"
    with pytest.raises(VelkError) as refused:
        state.run("vertex-helper").invoke({"name": "Ada"})
    assert refused.value.code == "VELK_AGENT_422_VALIDATION"


def test_invoke_ignores_the_telemetry_phase(state, gateway):
    state.shutdown()
    assert state.run("helper").invoke({"name": "Ada"}) == "echo: Hi Ada"


def test_text_signature():
    from velk._velk.observe import Run

    assert Run.invoke.__text_signature__ == "($self, variables=None, *, route=None)"
