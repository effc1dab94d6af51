"""Agent loop overhead: a 10-iteration run with 3 tool calls in each of the first 9, velk against openai-agents.

The model asks for 3 tool calls (one to each of 3 Python tools) in each of 9 iterations and answers with
text in the 10th. Both contenders run the same scripted conversation in process, with no network:

velk: `Agent(...).run(...)` with `mock_provider=` a `MockProvider` and a prompt whose provider is "mock".
The mock queues text answers only, so its answers carry no tool calls: before each run, outside the timed
part, 10 canned texts are queued (9 placeholders and the final answer), and an `after_model` callback
replaces the answers of the first 9 iterations with the scripted tool-call answers, `ProviderResponse`
objects built once before the rounds (the 10th answer, the mock's own, is kept). velk's figure therefore
includes one Python callback per iteration (the callback context and the response handed to it, and the
copy of the returned response) on top of the loop itself.
openai-agents: `Runner.run_sync` with a `Model` subclass whose `get_response` returns the same script from
memory: the output items of each iteration are built once before the rounds, the `ModelResponse` around
them in each call (the SDK's counterpart of velk's callback and copy).

The contenders run alternately, one whole run each per round, after 20 untimed warm-up rounds; the figure
is the median run divided by its 10 iterations, and the ratio is the SDK's time per iteration over velk's.
Run: /path/to/.venv/bin/python bench/agent_loop_vs_openai_agents.py [rounds]
"""

import json
import os
import statistics
import sys
import time

import agents
from openai.types.responses import ResponseFunctionToolCall, ResponseOutputMessage, ResponseOutputText

from velk._velk.agent import Agent, MockProvider
from velk.prompt import Prompt, ProviderResponse

ITERATIONS = 10
TOOL_NAMES = ("weather", "population", "timezone")
CITIES = ("Oslo", "Lima", "Kyoto")
ANSWER = "All three looked up."
PLACEHOLDER = "replaced by the scripted tool calls"
QUESTION = "Look up Oslo, Lima and Kyoto."


def weather(city: str) -> dict:
    """The weather of a city."""
    return {"city": city, "sky": "snow"}


def population(city: str) -> dict:
    """The population of a city."""
    return {"city": city, "people": 700000}


def timezone(city: str) -> dict:
    """The time zone of a city."""
    return {"city": city, "zone": "UTC+1"}


FUNCTIONS = (weather, population, timezone)


def tool_calls(iteration):
    return [(f"call_{iteration}_{index}", name, {"city": CITIES[index]}) for index, name in enumerate(TOOL_NAMES)]


# velk: the tools as the Agent takes them, the model as the mock provider with the scripted tool calls
# swapped in by an after_model callback.

class VelkTool:
    def __init__(self, function):
        self.name = function.__name__
        self.description = function.__doc__
        self.input_schema = {"type": "object", "properties": {"city": {"type": "string"}}, "required": ["city"]}
        self.output_schema = {"type": "object"}
        self.fn = function


def velk_tool_call_answer(iteration):
    calls = [{"id": call_id, "type": "function", "function": {"name": name, "arguments": json.dumps(arguments)}}
             for call_id, name, arguments in tool_calls(iteration)]
    completion = {"id": "chatcmpl-bench", "object": "chat.completion", "created": 1, "model": "mock-model",
                  "choices": [{"index": 0, "message": {"role": "assistant", "content": None, "tool_calls": calls},
                               "finish_reason": "tool_calls"}],
                  "usage": {"prompt_tokens": 3, "completion_tokens": 2, "total_tokens": 5}}
    return ProviderResponse.model_validate_json(json.dumps(completion))


VELK_SCRIPT = [velk_tool_call_answer(iteration) for iteration in range(ITERATIONS - 1)]


def velk_scripted_answer(context, response):
    """The scripted tool calls in place of the mock's placeholder; the last answer is the mock's own."""
    return VELK_SCRIPT[context.iteration] if context.iteration < ITERATIONS - 1 else None


def velk_queue_run(mock):
    for _ in range(ITERATIONS - 1):
        mock.push(PLACEHOLDER)
    mock.push(ANSWER)


# openai-agents: the same tools, the model as a Model subclass answering the script from memory.

def sdk_output(iteration):
    if iteration < ITERATIONS - 1:
        return [ResponseFunctionToolCall(type="function_call", call_id=call_id, name=name,
                                         arguments=json.dumps(arguments), id=f"fc_{call_id}")
                for call_id, name, arguments in tool_calls(iteration)]
    return [ResponseOutputMessage(id="msg_bench", type="message", role="assistant", status="completed",
                                  content=[ResponseOutputText(type="output_text", text=ANSWER, annotations=[])])]


SDK_SCRIPT = [sdk_output(iteration) for iteration in range(ITERATIONS)]


class ScriptedModel(agents.Model):
    def __init__(self):
        self.turn = 0

    async def get_response(self, system_instructions, input, model_settings, tools, output_schema, handoffs,
                           tracing, *, previous_response_id, conversation_id, prompt):
        output = SDK_SCRIPT[self.turn % ITERATIONS]
        self.turn += 1
        usage = agents.Usage(requests=1, input_tokens=3, output_tokens=2, total_tokens=5)
        return agents.ModelResponse(output=output, usage=usage, response_id=None)

    def stream_response(self, *args, **kwargs):
        raise NotImplementedError("the benchmark runs without streaming")


SDK_AGENT = agents.Agent(name="bench", instructions="Look things up.", model=ScriptedModel(),
                         tools=[agents.function_tool(function) for function in FUNCTIONS])
SDK_CONFIG = agents.RunConfig(tracing_disabled=True)


def sdk_run():
    return agents.Runner.run_sync(SDK_AGENT, QUESTION, max_turns=ITERATIONS + 5, run_config=SDK_CONFIG)


def timed(call):
    start = time.perf_counter_ns()
    call()
    return time.perf_counter_ns() - start


def check_both_ran_the_script(velk_result, sdk_result):
    assert (velk_result.output, velk_result.iterations) == (ANSWER, ITERATIONS), velk_result
    velk_tool_results = [turn for turn in velk_result.conversation["turns"] if turn["type"] == "tool_result"]
    assert len(velk_tool_results) == 3 * (ITERATIONS - 1), len(velk_tool_results)
    assert sdk_result.final_output == ANSWER, sdk_result.final_output
    sdk_tool_outputs = [item for item in sdk_result.new_items if item.type == "tool_call_output_item"]
    assert len(sdk_tool_outputs) == 3 * (ITERATIONS - 1), len(sdk_tool_outputs)


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    warmup = 20
    agents.set_tracing_disabled(True)
    mock = MockProvider()
    agent = Agent(prompt=Prompt("Look things up.", "mock-model", provider="mock"), mock_provider=mock,
                  tools=[VelkTool(function) for function in FUNCTIONS], after_model_callback=velk_scripted_answer)

    def velk_run():
        return agent.run(QUESTION)

    velk_queue_run(mock)
    check_both_ran_the_script(velk_run(), sdk_run())
    for _ in range(warmup - 1):
        velk_queue_run(mock)
        velk_run()
        sdk_run()
    velk_times, sdk_times = [], []
    for _ in range(rounds):
        velk_queue_run(mock)
        velk_times.append(timed(velk_run))
        # Every run took its 10 queued answers, so each ran the whole conversation.
        assert mock.remaining == 0, mock.remaining
        sdk_times.append(timed(sdk_run))
    velk_iteration = statistics.median(velk_times) / ITERATIONS / 1000
    sdk_iteration = statistics.median(sdk_times) / ITERATIONS / 1000
    print(f"per iteration (3 tool calls): velk {velk_iteration:.0f} us against the mock provider (with the "
          f"after_model callback), openai-agents {sdk_iteration:.0f} us with an in-memory model; the SDK takes "
          f"{sdk_iteration / velk_iteration:.1f}x velk's time ({rounds} rounds, "
          f"{len(os.sched_getaffinity(0))} usable cores, load average {os.getloadavg()[0]:.1f})")


if __name__ == "__main__":
    main()
