"""Helpers shared by the agent test files."""

import json

from velk._velk.agent import Agent, MockProvider
from velk.prompt import Prompt, ProviderResponse


class Tool:
    def __init__(self, name):
        self.name = name
        self.description = "a tool"
        self.input_schema = {"type": "object"}
        self.output_schema = {"type": "string"}
        self.fn = lambda **kwargs: "ok"


def tool_calls_agent(tool, iterations):
    """An agent over the mock provider whose first `iterations` answers each ask for 3 calls
    of the tool (an after_model callback puts them in place of the mock's texts) and whose
    last answer is "done"."""
    def answer(iteration):
        calls = [{"id": f"c{iteration}_{index}", "type": "function", "function": {"name": tool.name, "arguments": "{}"}}
                 for index in range(3)]
        message = {"role": "assistant", "content": None, "tool_calls": calls}
        return ProviderResponse.model_validate_json(json.dumps(
            {"id": "r", "object": "chat.completion", "created": 0, "model": "mock-model",
             "choices": [{"index": 0, "message": message, "finish_reason": "tool_calls"}]}))

    script = [answer(iteration) for iteration in range(iterations)]

    def scripted(context, response):
        return script[context.iteration] if context.iteration < iterations else None

    mock = MockProvider(["placeholder"] * iterations + ["done"])
    return Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), mock_provider=mock, tools=[tool],
                 after_model_callback=scripted)
