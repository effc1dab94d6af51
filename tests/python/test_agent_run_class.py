"""The AgentRun class of velk._velk.agent, read through runs the test probe
makes the way the loop and the run method hand them over (the probe links
its own copy of the classes, so its AgentRun, FinishReason, Role and error
classes are the ones compared with)."""

import json

import pytest

import velk._velk.agent as agent_module

CONVERSATION = {"turns": [
    {"type": "system", "content": "be brief"},
    {"type": "user", "content": "w\u00e9ather?"},
    {"type": "assistant", "message": {"role": "assistant", "content": "checking", "tool_calls": [
        {"id": "c1", "type": "function", "function": {"name": "weather", "arguments": "{\"city\":\"Oslo\"}"}}]}},
    {"type": "tool_result", "call_id": "c1", "ok": True, "content": {"temp": -2.5, "sky": ["snow", None]}},
    {"type": "assistant", "message": {"role": "model", "parts": [{"text": "cold"}]}},
    {"type": "assistant", "message": [{"type": "function_call", "call_id": "c2", "name": "f", "arguments": "{}"}]},
    {"type": "assistant", "message": {"z": 1, "a": [True, {}]}},
    {"type": "tool_result", "call_id": "c2", "ok": False, "content": "failed"},
]}


def run_json(**members):
    run = {"output": "done", "iterations": 1, "finish_reason": "model_stopped", "conversation": {"turns": []}}
    run.update(members)
    return json.dumps(run)


def test_class_is_declared_in_velk_agent_and_made_only_by_the_system():
    cls = agent_module.AgentRun
    assert (cls.__module__, cls.__name__, cls.__doc__) == ("velk.agent", "AgentRun",
                                                           "Output of one successful `Agent::run`.")
    assert cls.__bases__ == (object,)
    with pytest.raises(TypeError):
        cls()
    assert cls.finish_reason.__doc__ == ("Return why the run terminated.\n\n"
                                         "Returns:\n    FinishReason: Run termination reason.")
    assert cls.conversation.__doc__ == ("Return the run conversation.\n\nReturns:\n"
                                        "    dict: JSON-compatible conversation mapping.\n\n"
                                        "Raises:\n    VelkError: When conversation conversion fails.")
    properties = ["finish_reason", "output", "iterations", "tokens_in", "tokens_out", "conversation", "error",
                  "structured_output", "parsed", "provider_response"]
    assert [name for name in vars(cls) if not name.startswith("_")] == properties


def test_a_finished_run(boundary):
    run = boundary.agent_run_from_json(run_json(output="It is cold.", iterations=3, conversation=CONVERSATION))
    assert run.finish_reason is boundary.FinishReason.ModelStopped
    assert run.output == "It is cold."
    assert run.iterations == 3
    assert run.error is None
    assert run.structured_output is None
    assert run.parsed is None
    assert run.provider_response is None
    assert (run.tokens_in, run.tokens_out) == (0, 0)
    assert repr(run) == 'AgentRun(finish_reason=ModelStopped, output="It is cold.", iterations=3)'


def test_the_conversation_is_its_json_form_and_reads_back_the_same(boundary):
    run = boundary.agent_run_from_json(run_json(conversation=CONVERSATION))
    first, second = run.conversation, run.conversation
    assert list(first) == ["turns"]
    assert first == second and first is not second
    assert first == CONVERSATION
    assert [list(turn) for turn in first["turns"]] == [list(turn) for turn in CONVERSATION["turns"]]
    # The written form, through Python's own JSON writer, reads back to the same turns.
    again = boundary.agent_run_from_json(run_json(conversation=json.loads(json.dumps(first))))
    assert again.conversation == first
    # Every turn also reads in the array form and is written as an object.
    as_arrays = {"turns": [[turn["type"], *[v for k, v in turn.items() if k != "type"]]
                           for turn in CONVERSATION["turns"]]}
    assert boundary.agent_run_from_json(run_json(conversation=as_arrays)).conversation == CONVERSATION


def test_an_aborted_run_carries_its_error_unraised(boundary):
    error = {"kind": "agent_callback_panic", "message": "hook failed", "details": {"hook": "before_model"}}
    run = boundary.agent_run_from_json(run_json(output="", finish_reason={"callback_aborted": None}, error=error))
    assert run.finish_reason is boundary.FinishReason.CallbackAborted
    assert run.output == ""
    found = run.error
    assert isinstance(found, boundary.AgentError)
    assert found.code == "VELK_AGENT_500_CALLBACK_PANIC"
    assert found.message == "hook failed"
    assert found.details == {"hook": "before_model"}
    assert run.error is not found
    assert run.structured_output is None and run.provider_response is None


def test_error_classes_follow_the_code(boundary):
    cases = [("tool_not_registered", boundary.ToolError), ("session_append_failed", boundary.SessionError),
             ("loader_io", boundary.VelkError)]
    for kind, cls in cases:
        run = boundary.agent_run_from_json(run_json(error={"kind": kind, "message": "m", "details": None}))
        assert type(run.error) is cls


def test_structured_output_and_parsed_object(boundary):
    parsed = object()
    run = boundary.agent_run_from_json(run_json(structured_output={"b": [1, 2.5], "a": None}), parsed)
    first = run.structured_output
    assert first == {"b": [1, 2.5], "a": None} and list(first) == ["b", "a"]
    assert run.structured_output is not first
    assert run.parsed is parsed


@pytest.mark.parametrize("wire, name", [("model_stopped", "ModelStopped"), ("max_iterations", "MaxIterations"),
                                        ("callback_aborted", "CallbackAborted"), ("provider_error", "ProviderError"),
                                        ("tool_error", "ToolError"), ("timeout", "Timeout")])
def test_each_finish_reason_is_the_class_attributes_object(boundary, wire, name):
    run = boundary.agent_run_from_json(run_json(finish_reason=wire))
    assert run.finish_reason is getattr(boundary.FinishReason, name)
    assert boundary.finish_reason(wire) is getattr(boundary.FinishReason, name)
    assert repr(run).startswith("AgentRun(finish_reason=" + name + ", ")


def test_turn_roles_are_the_class_attributes_objects(boundary):
    for turn, name in [({"type": "system", "content": ""}, "System"), ({"type": "user", "content": ""}, "User"),
                       ({"type": "assistant", "message": "x"}, "Assistant"),
                       ({"type": "tool_result", "call_id": "c", "ok": True, "content": None}, "Tool")]:
        assert boundary.turn_role(json.dumps(turn)) is getattr(boundary.Role, name)


@pytest.mark.parametrize("output, shown", [
    ("two\nlines", r'"two\nlines"'),
    ('say "hi" \\ bye', r'"say \"hi\" \\ bye"'),
    ("tab\tend\r", r'"tab\tend\r"'),
    ("", '""'),
    ("caf\u00e9", '"caf\u00e9"'),
])
def test_representation_escapes_the_output_like_a_string_literal(boundary, output, shown):
    run = boundary.agent_run_from_json(run_json(output=output, iterations=12))
    assert repr(run) == "AgentRun(finish_reason=ModelStopped, output=" + shown + ", iterations=12)"


CHAT = {"id": "c1", "object": "chat.completion", "created": 5, "model": "gpt",
        "choices": [{"index": 0, "message": {"role": "assistant", "content": "hey"}, "finish_reason": "stop"}]}


@pytest.mark.parametrize("response, tokens", [
    (dict(CHAT, usage={"prompt_tokens": 7, "completion_tokens": 3, "total_tokens": 10}), (7, 3)),
    (CHAT, (0, 0)),
    ({"id": "r1", "object": "response", "model": "o4", "status": "completed", "created_at": 7, "output": [],
      "usage": {"input_tokens": 11, "output_tokens": 12, "total_tokens": 23}}, (11, 12)),
    ({"id": "m1", "type": "message", "role": "assistant", "model": "claude", "content": [],
      "usage": {"input_tokens": 1, "output_tokens": 18446744073709551615}}, (1, 18446744073709551615)),
    ({"candidates": [], "usageMetadata": {"promptTokenCount": 3, "candidatesTokenCount": 4}}, (3, 4)),
    ({"candidates": [], "usageMetadata": {"promptTokenCount": 3}}, (3, 0)),
    ({"model": "k", "answers": {}, "usage": {"input_tokens": 2, "output_tokens": 5}}, (2, 5)),
    ({"object": "list", "model": "te", "data": [], "usage": {"prompt_tokens": 1, "total_tokens": 1}}, (0, 0)),
    ([1, "raw", {"usage": {"input_tokens": 9}}], (0, 0)),
])
def test_tokens_come_from_the_final_responses_usage(boundary, response, tokens):
    run = boundary.agent_run_answered(run_json(), json.dumps(response))
    assert (run.tokens_in, run.tokens_out) == tokens


def test_the_provider_response_is_shared_not_copied(boundary):
    run = boundary.agent_run_answered(run_json(), json.dumps(CHAT))
    first, second = run.provider_response, run.provider_response
    assert type(first).__name__ == "ProviderResponse"
    assert first is not second
    assert first.provider == "openai"
    assert json.loads(first.model_dump_json()) == json.loads(second.model_dump_json())
    assert first.openai().choices[0].message.role == "assistant"


def test_a_conversation_too_deep_to_write_raises_the_boundary_error(boundary):
    assert boundary.agent_run_nested_tool_result(10).conversation["turns"][0]["content"] == \
        [[[[[[[[[[]]]]]]]]]]
    run = boundary.agent_run_nested_tool_result(200)
    with pytest.raises(boundary.VelkError) as raised:
        run.conversation
    assert raised.value.code == "VELK_SPEC_500_INTERNAL"
    assert raised.value.details == {"boundary": "drune_agent_python"}


def test_properties_refuse_another_receiver(boundary):
    with pytest.raises(TypeError, match="AgentRun"):
        boundary.AgentRun.output.__get__(5)
