"""Helpers shared by the hook test files: scripted chat answers, tool objects, and
agents over the boundary probe's scripted provider (`HookedAgent`)."""

import json


def chat_answer(text, calls=()):
    """A chat completion whose message holds the text and the tool calls, each call
    (id, name, arguments)."""
    message = {"role": "assistant", "content": text}
    if calls:
        message["tool_calls"] = [
            {"id": call_id, "type": "function", "function": {"name": name, "arguments": json.dumps(arguments)}}
            for call_id, name, arguments in calls
        ]
    return {
        "id": "r",
        "object": "chat.completion",
        "created": 0,
        "model": "mock-model",
        "choices": [{"index": 0, "message": message, "finish_reason": "tool_calls" if calls else "stop"}],
        "usage": {"prompt_tokens": 5, "completion_tokens": 7, "total_tokens": 12},
    }


class ToolObject:
    """A tool object as the agent takes it; `received` keeps the arguments of every call."""

    def __init__(self, name="lookup", result=None, fails=False):
        self.name = name
        self.description = "Looks things up."
        self.input_schema = {"type": "object"}
        self.output_schema = None
        self.received = []
        self.result = {"found": True} if result is None else result
        self.fails = fails

    def fn(self, *args, **kwargs):
        self.received.append(kwargs if kwargs else args[0])
        if self.fails:
            raise RuntimeError("lookup is down")
        return self.result


def tool_agent(boundary, tool=None, arguments=None, **kwargs):
    """An agent whose model calls the tool once (call id "c1") and then answers "done"."""
    tool = tool or ToolObject()
    arguments = {"q": "x"} if arguments is None else arguments
    answers = [chat_answer("", [("c1", tool.name, arguments)]), chat_answer("done")]
    return boundary.HookedAgent(answers, tools=[tool], **kwargs), tool


def tool_results(run):
    """The tool-result turns of a run's conversation."""
    return [turn for turn in run.conversation["turns"] if turn["type"] == "tool_result"]


def user_messages(request):
    """The user messages' contents of a chat request envelope."""
    return [message["content"] for message in request["body"]["messages"] if message["role"] == "user"]


def error_of(run):
    """The run's error as (code, message, details)."""
    return run.error.code, run.error.message, run.error.details
