"""The read-only Conversation and ConversationTurn classes of velk._velk.agent,
over conversations the test probe reads from their JSON form (the probe's own
copies of the classes are the ones compared with)."""

import json

import pytest

import velk._velk.agent as agent_module

SYSTEM = {"type": "system", "content": "be brief"}
USER = {"type": "user", "content": "hi"}
ASSISTANT = {"type": "assistant", "message": {"role": "assistant", "content": [{"type": "text", "text": "hey"}]}}
TOOL = {"type": "tool_result", "call_id": "c1", "ok": False, "content": {"error": "x", "code": "DRUNE_TOOL_500_CALL"}}
TURNS = [SYSTEM, USER, ASSISTANT, TOOL]


def test_classes_are_declared_in_velk_agent_and_made_only_by_the_system():
    for name, first_line in [("Conversation", "Python read-only view of one [`Conversation`] snapshot."),
                             ("ConversationTurn", "Python projection of one [`ConversationTurn`].")]:
        cls = getattr(agent_module, name)
        assert (cls.__module__, cls.__name__) == ("velk.agent", name)
        assert cls.__doc__.split("\n")[:2] == [first_line, ""]
        with pytest.raises(TypeError):
            cls()
    turn = agent_module.ConversationTurn
    assert turn.role.__doc__ == "Role that produced the turn."
    assert turn.content.__doc__ == ("Text content of a system or user turn; `None` for assistant and tool\n"
                                    "turns, whose payloads are provider-native.")
    assert turn.to_dict.__doc__.startswith("Return the turn as its JSON-compatible wire mapping.")
    assert turn.to_dict.__text_signature__ == "($self)"
    assert agent_module.Conversation.turns.__doc__ == "Turns in insertion order."


def test_turns_are_fresh_views_in_order(boundary):
    conversation = boundary.conversation_from_json(json.dumps({"turns": TURNS}))
    assert len(conversation) == 4
    first, second = conversation.turns, conversation.turns
    assert first is not second and first[0] is not second[0]
    assert [type(turn).__name__ for turn in first] == ["ConversationTurn"] * 4
    assert [turn.to_dict() for turn in first] == TURNS
    # A changed dict or list changes nothing else.
    first[3].to_dict()["content"]["error"] = "changed"
    first.clear()
    assert [turn.to_dict() for turn in conversation.turns] == TURNS


def test_each_kind_exposes_its_own_members(boundary):
    system, user, assistant, tool = boundary.conversation_from_json(json.dumps({"turns": TURNS})).turns
    assert (system.role, system.content, system.call_id) == (boundary.Role.System, "be brief", None)
    assert system.role is boundary.Role.System
    assert user.role is boundary.Role.User and user.content == "hi" and user.call_id is None
    assert assistant.role is boundary.Role.Assistant and assistant.content is None and assistant.call_id is None
    assert tool.role is boundary.Role.Tool and tool.content is None and tool.call_id == "c1"
    assert list(tool.to_dict()) == ["type", "call_id", "ok", "content"]
    assert list(tool.to_dict()["content"]) == ["error", "code"]


def test_an_empty_conversation(boundary):
    conversation = boundary.conversation_from_json('[[]]')
    assert len(conversation) == 0
    assert conversation.turns == []


def test_a_turn_too_deep_to_write_raises_the_boundary_error(boundary):
    assert boundary.nested_conversation(5).turns[0].to_dict()["content"] == [[[[[]]]]]
    turn = boundary.nested_conversation(200).turns[0]
    with pytest.raises(boundary.VelkError) as raised:
        turn.to_dict()
    assert raised.value.code == "VELK_SPEC_500_INTERNAL"
    assert raised.value.details == {"boundary": "drune_agent_python"}
    assert turn.call_id == "c"


def test_members_refuse_another_receiver(boundary):
    with pytest.raises(TypeError, match="ConversationTurn"):
        boundary.ConversationTurn.to_dict(5)
    with pytest.raises(TypeError, match="Conversation"):
        boundary.Conversation.turns.__get__([])
