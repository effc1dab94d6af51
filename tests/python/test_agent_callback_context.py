"""The CallbackContext every Python hook receives first: the class of velk._velk.agent,
and the contexts a native run hands its hooks (through the boundary probe's
`HookedAgent`, whose classes are the probe's own copies)."""

import pytest

import velk._velk.agent as agent_module

from hook_support import chat_answer, tool_agent


def test_the_class_is_declared_in_velk_agent_and_made_only_by_the_system():
    cls = agent_module.CallbackContext
    assert (cls.__module__, cls.__name__) == ("velk.agent", "CallbackContext")
    assert cls.__doc__ == "Snapshot passed to every agent callback.\n\nPython callbacks receive this as a typed `CallbackContext`."
    with pytest.raises(TypeError):
        cls()
    assert {name: getattr(cls, name).__doc__ for name in ("agent_id", "session_id", "iteration", "conversation")} == {
        "agent_id": "Stable runtime id of the Agent whose callback is firing.",
        "session_id": "Session id of the current run, or `None` without a session.",
        "iteration": "Zero-based model/tool loop iteration.",
        "conversation": "Read-only conversation snapshot at this callback fire point.",
    }
    with pytest.raises(TypeError, match="CallbackContext"):
        cls.agent_id.__get__(object())


def recording(seen, point):
    def hook(context, *payload):
        seen.append((point, context))
    return hook


def test_every_point_sees_the_agent_the_session_and_the_iteration(boundary):
    agent, _ = tool_agent(boundary, agent_id="a-7")
    seen = []
    for point in ("before_agent", "after_agent", "before_model", "after_model", "before_tool", "after_tool"):
        getattr(agent, "add_" + point)(recording(seen, point))
    agent.run("hi", session_id="s-1")
    assert [(point, context.iteration) for point, context in seen] == [
        ("before_agent", 0),
        ("before_model", 0), ("after_model", 0), ("before_tool", 0), ("after_tool", 0),
        ("before_model", 1), ("after_model", 1),
        ("after_agent", 1),
    ]
    assert {(context.agent_id, context.session_id) for _, context in seen} == {("a-7", "s-1")}
    context = seen[0][1]
    assert type(context).__name__ == "CallbackContext"
    with pytest.raises(AttributeError):
        context.iteration = 5


def test_a_run_without_a_session_has_none_for_its_session_id(boundary):
    seen = []
    agent = boundary.HookedAgent([chat_answer("ok")])
    agent.add_before_model(recording(seen, "before_model"))
    agent.add_after_agent(recording(seen, "after_agent"))
    agent.run("hi")
    assert [context.session_id for _, context in seen] == [None, None]


def turn_dicts(context):
    return [turn.to_dict() for turn in context.conversation.turns]


def test_each_context_holds_the_conversation_as_it_stood_when_its_iteration_began(boundary):
    agent, _ = tool_agent(boundary)
    seen = []
    agent.add_before_agent(recording(seen, "before_agent"))
    agent.add_after_tool(recording(seen, "after_tool"))
    agent.add_before_model(recording(seen, "before_model"))
    agent.run("hi")
    contexts = dict(((point, context.iteration), context) for point, context in seen)
    # before_agent: the user turn has just been appended.
    assert turn_dicts(contexts[("before_agent", 0)])[-1] == {"type": "user", "content": "hi"}
    # The tool step of iteration 0 sees neither that iteration's assistant turn nor the tool results.
    first = turn_dicts(contexts[("after_tool", 0)])
    assert first == turn_dicts(contexts[("before_model", 0)])
    assert [turn["type"] for turn in first][-1] == "user"
    second = turn_dicts(contexts[("before_model", 1)])
    assert second[:len(first)] == first
    assert [turn["type"] for turn in second[len(first):]] == ["assistant", "tool_result"]
    assert second[-1]["call_id"] == "c1"


def test_a_kept_context_still_reports_its_snapshot_after_the_run(boundary):
    agent, _ = tool_agent(boundary)
    kept = []
    agent.add_before_model(lambda context, request: kept.append(context))
    agent.run("hi")
    first, second = kept
    assert len(first.conversation) < len(second.conversation)
    conversation = first.conversation
    assert len(conversation) == len(conversation.turns)
    again = first.conversation
    assert again is not conversation
    assert [turn.to_dict() for turn in again.turns] == [turn.to_dict() for turn in conversation.turns]


def test_turns_of_a_context_have_roles_contents_and_call_ids(boundary):
    agent, _ = tool_agent(boundary)
    kept = []
    agent.add_before_model(lambda context, request: kept.append(context))
    agent.run("hi")
    turns = {turn.to_dict()["type"]: turn for turn in kept[1].conversation.turns}
    user, assistant, result = turns["user"], turns["assistant"], turns["tool_result"]
    assert user.role is boundary.Role.User and (user.content, user.call_id) == ("hi", None)
    assert assistant.role is boundary.Role.Assistant and assistant.content is None
    assert result.role is boundary.Role.Tool and (result.content, result.call_id) == (None, "c1")
    assert list(result.to_dict()) == ["type", "call_id", "ok", "content"]
