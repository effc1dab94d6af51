"""A session kept by a run that called a tool, replayed by the next run of the same session against the
loopback model-provider peer (tests/fakes, a separate process), in every dialect an agent runs: the
replayed request must be one the provider accepts, its tool results answering the calls the assistant
made just before them."""

import base64
import json

import pytest

from velk._velk.agent import Agent
from velk._velk.providers import _init_default_providers
from velk.prompt import Prompt

from agent_support import Tool

QUESTION = "weather in Oslo?"


class Session:
    """A session object keeping its turns in a list."""

    def __init__(self):
        self.turns = []

    def recent(self, session_id, limit):
        return self.turns[-limit:]

    def append(self, session_id, turn):
        self.turns.append(turn)


def json_reply(value):
    return {"status": 200, "headers": [["content-type", "application/json"]], "body": json.dumps(value)}


def chat_tool_call():
    message = {"role": "assistant", "content": None, "tool_calls": [
        {"id": "call_1", "type": "function", "function": {"name": "weather", "arguments": '{"city": "Oslo"}'}}]}
    return json_reply({"id": "chatcmpl-tools", "object": "chat.completion", "created": 1, "model": "gpt-4o",
                       "choices": [{"index": 0, "message": message, "finish_reason": "tool_calls"}]})


def responses_tool_call():
    call = {"type": "function_call", "id": "fc_1", "call_id": "call_1", "name": "weather",
            "arguments": '{"city": "Oslo"}', "status": "completed"}
    return json_reply({"id": "resp_tools", "object": "response", "created_at": 1, "model": "gpt-4o",
                       "status": "completed", "output": [call], "parallel_tool_calls": True, "tool_choice": "auto",
                       "tools": []})


def anthropic_tool_call():
    use = {"type": "tool_use", "id": "toolu_1", "name": "weather", "input": {"city": "Oslo"}}
    return json_reply({"id": "msg_tools", "type": "message", "role": "assistant", "model": "claude-x",
                       "content": [use], "stop_reason": "tool_use", "stop_sequence": None,
                       "usage": {"input_tokens": 3, "output_tokens": 2}})


def gemini_tool_call():
    call = {"functionCall": {"name": "weather", "args": {"city": "Oslo"}}}
    return json_reply({"candidates": [{"content": {"role": "model", "parts": [call]}, "finishReason": "STOP",
                                       "index": 0}]})


def chat_problems(body):
    """What OpenAI's chat completions refuse: an assistant's tool calls not each answered by the tool
    messages right after it, or a tool message answering no call of that assistant message."""
    problems = []
    messages = body["messages"]
    for index, message in enumerate(messages):
        if message["role"] == "tool":
            asked = set()
            for earlier in reversed(messages[:index]):
                if earlier["role"] != "tool":
                    asked = {call["id"] for call in earlier.get("tool_calls") or []}
                    break
            if message.get("tool_call_id") not in asked:
                problems.append(f"tool message {index} answers no call of the assistant message before it")
        for call in message.get("tool_calls") or []:
            answers = []
            for later in messages[index + 1:]:
                if later["role"] != "tool":
                    break
                answers.append(later.get("tool_call_id"))
            if call["id"] not in answers:
                problems.append(f"tool call {call['id']} of message {index} is not answered")
    return problems


def responses_problems(body):
    """What the Responses API refuses: a function call output whose call id no earlier function call has,
    or a function call without its output."""
    items = body["input"] if isinstance(body["input"], list) else []
    calls = [item["call_id"] for item in items if item.get("type") == "function_call"]
    outputs = [item["call_id"] for item in items if item.get("type") == "function_call_output"]
    problems = []
    for index, item in enumerate(items):
        if item.get("type") == "function_call_output":
            earlier = [i.get("call_id") for i in items[:index] if i.get("type") == "function_call"]
            if item["call_id"] not in earlier:
                problems.append(f"output {item['call_id']} answers no earlier function call")
    problems += [f"function call {call} has no output" for call in calls if call not in outputs]
    return problems


def anthropic_problems(body):
    """What Anthropic's Messages API refuses: tool_result blocks that do not answer the tool_use blocks of
    the assistant message right before them, tool_use blocks not answered in the next message, empty text
    blocks."""
    problems = []
    messages = body["messages"]
    for index, message in enumerate(messages):
        blocks = message["content"] if isinstance(message["content"], list) else []
        results = {block["tool_use_id"] for block in blocks if block.get("type") == "tool_result"}
        uses = {block["id"] for block in blocks if block.get("type") == "tool_use"}
        previous = messages[index - 1]["content"] if index > 0 else []
        asked = {block["id"] for block in previous if isinstance(block, dict) and block.get("type") == "tool_use"}
        if results - asked:
            problems.append(f"message {index} holds tool results for no tool_use before it: {sorted(results - asked)}")
        following = messages[index + 1]["content"] if index + 1 < len(messages) else []
        answered = {block["tool_use_id"] for block in following
                    if isinstance(block, dict) and block.get("type") == "tool_result"}
        if uses - answered:
            problems.append(f"message {index} holds tool_use blocks nobody answers: {sorted(uses - answered)}")
        problems += [f"message {index} holds an empty text block" for block in blocks
                     if block.get("type") == "text" and not block.get("text")]
    return problems


def gemini_names(parts, member):
    """The function names of the parts holding `member` ("functionCall" or "functionResponse"), which the
    API also reads in its snake_case spelling."""
    snake = "function_call" if member == "functionCall" else "function_response"
    return {(part.get(member) or part.get(snake))["name"] for part in parts if member in part or snake in part}


def gemini_problems(body):
    """What Gemini refuses: a function response not answering the function calls of the model content right
    before it, a function call not answered by the next content, an empty text part."""
    problems = []
    contents = body["contents"]
    for index, content in enumerate(contents):
        parts = content.get("parts", [])
        responses = gemini_names(parts, "functionResponse")
        calls = gemini_names(parts, "functionCall")
        asked = gemini_names(contents[index - 1].get("parts", []), "functionCall") if index > 0 else set()
        if responses - asked:
            problems.append(f"content {index} answers no function call before it: {sorted(responses - asked)}")
        following = contents[index + 1].get("parts", []) if index + 1 < len(contents) else []
        answered = gemini_names(following, "functionResponse")
        if calls - answered:
            problems.append(f"content {index} holds function calls nobody answers: {sorted(calls - answered)}")
        problems += [f"content {index} holds an empty text part" for part in parts
                     if "text" in part and not part["text"]]
    return problems


def chat_texts(body):
    return [(message["role"], message.get("content")) for message in body["messages"]]


def responses_texts(body):
    return [(item["role"], "".join(part.get("text", "") for part in item["content"]))
            for item in body["input"] if item.get("type", "message") == "message"]


def anthropic_texts(body):
    return [(message["role"], "".join(block.get("text", "") for block in message["content"]))
            for message in body["messages"]]


def gemini_texts(body):
    return [(content.get("role"), "".join(part.get("text", "") for part in content["parts"]))
            for content in body["contents"]]


@pytest.fixture
def peer(fake_peer):
    return fake_peer(dialect="model_providers", plain=True, max_lifetime=120)


@pytest.fixture
def gemini_environment(peer, monkeypatch):
    """The process default registry's Gemini client pointed at the peer for one test."""
    with monkeypatch.context() as patched:
        for name in ("OPENAI_API_KEY", "ANTHROPIC_API_KEY", "KUV_API_KEY", "GOOGLE_CLOUD_PROJECT", "VERTEX_PROJECT"):
            patched.delenv(name, raising=False)
        patched.delenv("GEMINI_API_KEY", raising=False)
        patched.setenv("GOOGLE_API_KEY", "g-loop")
        patched.setenv("GOOGLE_API_BASE_URL", peer.origin)
        _init_default_providers()
        yield
    _init_default_providers()


def agent_with_own_client(prompt, peer, base_path, **kwargs):
    return Agent(prompt=prompt, provider_base_url=peer.origin + base_path, provider_api_key="k-loop", **kwargs)


DIALECTS = {
    "openai chat": (lambda peer, **kw: agent_with_own_client(Prompt.openai_chat("gpt-4o", system="Be brief."),
                                                             peer, "/v1", **kw),
                    "POST /v1/chat/completions", chat_tool_call, chat_problems, chat_texts, "assistant"),
    "openai responses": (lambda peer, **kw: agent_with_own_client(
                             Prompt.openai_responses("gpt-4o", instructions="Be brief."), peer, "/v1", **kw),
                         "POST /v1/responses", responses_tool_call, responses_problems, responses_texts,
                         "assistant"),
    "anthropic": (lambda peer, **kw: agent_with_own_client(Prompt.anthropic("claude-x", system="Be brief."),
                                                           peer, "", **kw),
                  "POST /v1/messages", anthropic_tool_call, anthropic_problems, anthropic_texts, "assistant"),
    "gemini": (lambda peer, **kw: Agent(prompt=Prompt.gemini("gemini-2.5-flash", system="Be brief."), **kw),
               "POST /v1beta/models/gemini-2.5-flash:generateContent", gemini_tool_call, gemini_problems,
               gemini_texts, "model"),
}


@pytest.mark.parametrize("dialect", list(DIALECTS))
def test_a_session_that_used_a_tool_replays_as_a_history_the_provider_accepts(request, peer, dialect):
    if dialect == "gemini":
        request.getfixturevalue("gemini_environment")
    make_agent, route, tool_call, problems, texts, assistant_role = DIALECTS[dialect]
    session = Session()
    agent = make_agent(peer, tools=[Tool("weather")], session=session)
    peer.script(route, tool_call())
    first = agent.run(QUESTION, session_id="s1")
    tool_results = [turn for turn in first.conversation["turns"] if turn["type"] == "tool_result"]
    assert (first.iterations, [(turn["ok"], turn["content"]) for turn in tool_results]) == (2, [(True, "ok")])
    # Within the run the tool result answers the call the model made.
    first_run_bodies = [json.loads(base64.b64decode(sent["body_b64"])) for sent in peer.requests()]
    assert problems(first_run_bodies[1]) == []

    second = agent.run("and tomorrow?", session_id="s1")
    assert second.output == "echo: and tomorrow?"
    replayed = json.loads(base64.b64decode(peer.requests()[-1]["body_b64"]))
    assert problems(replayed) == []
    # The texts of the first run are replayed in order, then the new input.
    sent_texts = [entry for entry in texts(replayed) if entry[0] != "system"]
    assert sent_texts == [("user", QUESTION), (assistant_role, first.output), ("user", "and tomorrow?")]
