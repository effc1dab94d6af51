"""An agent with a Python tool, run offline against the mock provider.

The mock provider answers with the texts queued on it; an after-model
callback turns its first answer into a call of the tool, as a real model
would ask for it."""

from typing import Any

from velk.agent import Agent, CallbackContext, MockProvider
from velk.prompt import Prompt, ProviderResponse


class Weather:
    name = "weather"
    description = "Today's weather in a city."
    input_schema = {"type": "object", "properties": {"city": {"type": "string"}}, "required": ["city"]}
    output_schema = {"type": "string"}

    @staticmethod
    def fn(city: str) -> str:
        return f"sunny in {city}"


def call_the_tool_first(context: CallbackContext, response: ProviderResponse) -> dict[str, Any] | None:
    if context.iteration > 0:
        return None  # keep the mock's answer
    call = {"id": "call_1", "type": "function", "function": {"name": "weather", "arguments": '{"city": "Oslo"}'}}
    return {"id": "r1", "object": "chat.completion", "created": 0, "model": "mock-model",
            "choices": [{"index": 0, "finish_reason": "tool_calls",
                         "message": {"role": "assistant", "content": None, "tool_calls": [call]}}]}


agent = Agent(
    prompt=Prompt("Be brief.", "mock-model", provider="mock"),
    mock_provider=MockProvider(["(replaced by the tool call)", "It is sunny in Oslo."]),
    tools=[Weather()],
    after_model_callback=call_the_tool_first,
)
run = agent.run("What is the weather in Oslo?")
for turn in run.conversation["turns"]:
    if turn["type"] == "tool_result":
        print("weather tool:", turn["content"])
print("answer:", run.output)
