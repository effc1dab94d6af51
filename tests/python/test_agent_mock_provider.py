"""MockProvider of velk.agent: refusals, and the answer queue its copies share."""

import json

import pytest
from openai.types.chat import ChatCompletion

from velk._velk.agent import MockProvider


def chat_request(*messages):
    return {"provider": "open_ai_chat_completion", "body": {"model": "mock-model", "messages": list(messages)}}


def user(content):
    return {"role": "user", "content": content}


def answer_text(boundary, mock, request):
    """One model call through a copy of the mock's client, read back with the OpenAI SDK's own type."""
    completion = ChatCompletion.model_validate_json(boundary.mock_provider_answer(mock, request))
    assert (completion.id, completion.object, completion.model) == ("mock_response", "chat.completion", "mock-model")
    [choice] = completion.choices
    assert (choice.message.role, choice.finish_reason) == ("assistant", "stop")
    return choice.message.content


REFUSED = [
    ("a str", ("abc",), "argument 'responses': Can't extract `str` to `Vec`"),
    ("not a sequence", (5,), "argument 'responses': 'int' object is not an instance of 'Sequence'"),
    ("dict keys", ({"a": 1}.keys(),), "argument 'responses': 'dict_keys' object is not an instance of 'Sequence'"),
    ("an int element", (["ok", 3],), "argument 'responses': 'int' object is not an instance of 'str'"),
    ("a None element", (["ok", None],), "argument 'responses': 'None' is not an instance of 'str'"),
]


@pytest.mark.parametrize("args, message", [case[1:] for case in REFUSED], ids=[case[0] for case in REFUSED])
def test_constructor_refusals(args, message):
    with pytest.raises(TypeError) as raised:
        MockProvider(*args)
    assert str(raised.value) == message


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda mock: mock.push(3), "argument 'text': 'int' object is not an instance of 'str'"),
        (lambda mock: mock.push(text=None), "argument 'text': 'None' is not an instance of 'str'"),
        (lambda mock: mock.push(), "MockProvider.push() missing 1 required positional argument: 'text'"),
    ],
)
def test_push_refusals_queue_nothing(call, message):
    mock = MockProvider(["kept"])
    with pytest.raises(TypeError) as raised:
        call(mock)
    assert str(raised.value) == message
    assert mock.remaining == 1


def test_the_class_has_no_representation_or_equality_of_its_own():
    mock = MockProvider()
    assert repr(mock).startswith("<velk.agent.MockProvider object at ")
    assert mock != MockProvider() and mock == mock
    assert MockProvider.__bases__ == (object,)


def test_answers_in_order_then_the_echo(boundary):
    mock = boundary.MockProvider(["a", "b"])
    request = chat_request(user("first"), {"role": "assistant", "content": "x"}, user("last words"))
    seen = []
    for _ in range(3):
        seen.append((answer_text(boundary, mock, request), mock.remaining))
    assert seen == [("a", 1), ("b", 0), ("last words", 0)]
    mock.push("c")
    assert answer_text(boundary, mock, request) == "c"
    assert answer_text(boundary, mock, request) == "last words"


@pytest.mark.parametrize(
    "request_value, echoed",
    [
        (chat_request(user([{"type": "text", "text": "ab"},
                            {"type": "image_url", "image_url": {"url": "https://example.com/a.png"}},
                            {"type": "text", "text": "cd"}])), "abcd"),
        (chat_request({"role": "system", "content": "rules"}), ""),
        (chat_request(), ""),
        ({"provider": "anthropic_message",
          "body": {"model": "m", "max_tokens": 5,
                   "messages": [{"role": "user", "content": [{"type": "text", "text": "hi"}]}]}}, ""),
    ],
    ids=["text parts joined", "no user message", "no message", "not an OpenAI chat request"],
)
def test_the_echo_text(boundary, request_value, echoed):
    assert answer_text(boundary, boundary.MockProvider(), request_value) == echoed


def test_copies_share_one_queue(boundary):
    mock = boundary.MockProvider(("a", "b"))
    first, second = boundary.mock_provider_copy(mock), boundary.mock_provider_copy(mock)
    assert first is not mock and first is not second
    assert (mock.remaining, first.remaining, second.remaining) == (2, 2, 2)
    # Two agents holding copies: the first run takes a, the second b.
    assert answer_text(boundary, first, chat_request(user("one"))) == "a"
    assert answer_text(boundary, second, chat_request(user("two"))) == "b"
    assert (mock.remaining, first.remaining, second.remaining) == (0, 0, 0)
    second.push("c")
    assert mock.remaining == 1
    del mock, second
    # The queue lives as long as any copy does.
    assert answer_text(boundary, first, chat_request(user("three"))) == "c"
    assert answer_text(boundary, first, chat_request(user("three"))) == "three"


def test_an_agent_refuses_what_is_not_a_mock_provider(boundary):
    with pytest.raises(TypeError) as raised:
        boundary.mock_provider_copy(["a"])
    assert str(raised.value) == "argument 'mock_provider': 'list' object is not an instance of 'MockProvider'"
