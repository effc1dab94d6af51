"""Agent loop overhead: a 10-iteration run with 3 tool calls in each of the first 9, velk against openai-agents.

The model asks for 3 tool calls (one to each of 3 Python tools) in each of 9 iterations and answers with
text in the 10th. Both contenders run the same scripted conversation:

velk: `Agent(...).run(...)` with the model served by the loopback model-provider peer (tests/fakes,
`model_providers` dialect, plain HTTP), whose scripted replies carry the tool calls and the answer. velk's
figure therefore includes one loopback HTTP exchange per iteration (request written, the peer's Python
server answering, reply read), on top of the loop itself.
openai-agents: `Runner.run_sync` with a `Model` subclass that returns the same scripted responses from
memory: no network, no HTTP, no JSON text on the model side.

The script also reports the CPU time the peer process spent answering velk's runs, per iteration.
The contenders run alternately, one whole run each per round; the figure is the median run divided by
its 10 iterations, and the ratio is the SDK's time per iteration over velk's.
Run: /path/to/.venv/bin/python bench/agent_loop_vs_openai_agents.py [rounds]
"""

import json
import os
import statistics
import sys
import time

import agents
from openai.types.responses import ResponseFunctionToolCall, ResponseOutputMessage, ResponseOutputText

from velk._velk.agent import Agent
from velk.prompt import Prompt

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fakes"))
from fake_peer import FakePeer  # noqa: E402

ITERATIONS = 10
TOOL_NAMES = ("weather", "population", "timezone")
CITIES = ("Oslo", "Lima", "Kyoto")
ANSWER = "All three looked up."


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


# velk: the tools as the Agent takes them, the model as the loopback peer's scripted chat replies.

class VelkTool:
    def __init__(self, function):
        self.name = function.__name__
        self.description = function.__doc__
        self.input_schema = {"type": "object", "properties": {"city": {"type": "string"}}, "required": ["city"]}
        self.output_schema = {"type": "object"}
        self.fn = function


def chat_reply(message, finish_reason):
    completion = {"id": "chatcmpl-bench", "object": "chat.completion", "created": 1, "model": "gpt-4o",
                  "choices": [{"index": 0, "message": message, "finish_reason": finish_reason}],
                  "usage": {"prompt_tokens": 3, "completion_tokens": 2, "total_tokens": 5}}
    return {"status": 200, "headers": [["content-type", "application/json"]], "body": json.dumps(completion)}


def velk_run_replies():
    replies = []
    for iteration in range(ITERATIONS - 1):
        calls = [{"id": call_id, "type": "function", "function": {"name": name, "arguments": json.dumps(arguments)}}
                 for call_id, name, arguments in tool_calls(iteration)]
        replies.append(chat_reply({"role": "assistant", "content": None, "tool_calls": calls}, "tool_calls"))
    replies.append(chat_reply({"role": "assistant", "content": ANSWER}, "stop"))
    return replies


def velk_agent(peer):
    prompt = Prompt.openai_chat("gpt-4o", system="Look things up.")
    return Agent(prompt=prompt, provider_base_url=peer.origin + "/v1", provider_api_key="sk-loop",
                 tools=[VelkTool(function) for function in FUNCTIONS])


# openai-agents: the same tools, the model as a Model subclass answering the script from memory.

class ScriptedModel(agents.Model):
    def __init__(self):
        self.turn = 0

    async def get_response(self, system_instructions, input, model_settings, tools, output_schema, handoffs,
                           tracing, *, previous_response_id, conversation_id, prompt):
        iteration = self.turn % ITERATIONS
        self.turn += 1
        if iteration < ITERATIONS - 1:
            output = [ResponseFunctionToolCall(type="function_call", call_id=call_id, name=name,
                                               arguments=json.dumps(arguments), id=f"fc_{call_id}")
                      for call_id, name, arguments in tool_calls(iteration)]
        else:
            output = [ResponseOutputMessage(id="msg_bench", type="message", role="assistant", status="completed",
                                            content=[ResponseOutputText(type="output_text", text=ANSWER,
                                                                        annotations=[])])]
        usage = agents.Usage(requests=1, input_tokens=3, output_tokens=2, total_tokens=5)
        return agents.ModelResponse(output=output, usage=usage, response_id=None)

    def stream_response(self, *args, **kwargs):
        raise NotImplementedError("the benchmark runs without streaming")


SDK_AGENT = agents.Agent(name="bench", instructions="Look things up.", model=ScriptedModel(),
                         tools=[agents.function_tool(function) for function in FUNCTIONS])
SDK_CONFIG = agents.RunConfig(tracing_disabled=True)


def sdk_run():
    return agents.Runner.run_sync(SDK_AGENT, "Look up Oslo, Lima and Kyoto.", max_turns=ITERATIONS + 5,
                                  run_config=SDK_CONFIG)


def peer_cpu_seconds(peer):
    with open(f"/proc/{peer.process.pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def timed(call):
    start = time.perf_counter_ns()
    call()
    return time.perf_counter_ns() - start


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 200
    warmup = 20
    agents.set_tracing_disabled(True)
    peer = FakePeer(dialect="model_providers", plain=True, max_lifetime=600)
    try:
        agent = velk_agent(peer)
        replies = velk_run_replies()

        def velk_run():
            return agent.run("Look up Oslo, Lima and Kyoto.")

        # The peer takes one run's script at a time, outside the timed part.
        peer.script("POST /v1/chat/completions", *replies)
        run = velk_run()
        assert (run.output, run.iterations) == (ANSWER, ITERATIONS), (run.output, run.iterations)
        sdk_result = sdk_run()
        assert sdk_result.final_output == ANSWER, sdk_result.final_output
        sdk_tool_outputs = [item for item in sdk_result.new_items if item.type == "tool_call_output_item"]
        assert len(sdk_tool_outputs) == 3 * (ITERATIONS - 1), len(sdk_tool_outputs)
        velk_tool_results = [turn for turn in run.conversation["turns"] if turn["type"] == "tool_result"]
        assert len(velk_tool_results) == 3 * (ITERATIONS - 1), len(velk_tool_results)
        for _ in range(warmup - 1):
            peer.script("POST /v1/chat/completions", *replies)
            velk_run()
            sdk_run()
        velk_times, sdk_times, peer_cpu = [], [], 0.0
        for _ in range(rounds):
            peer.script("POST /v1/chat/completions", *replies)
            peer_cpu -= peer_cpu_seconds(peer)
            velk_times.append(timed(velk_run))
            peer_cpu += peer_cpu_seconds(peer)
            sdk_times.append(timed(sdk_run))
        # Every velk run took its 10 scripted replies, so each ran the whole conversation.
        assert len(peer.requests()) == ITERATIONS * (rounds + warmup), len(peer.requests())
    finally:
        peer.stop()
    velk_iteration = statistics.median(velk_times) / ITERATIONS / 1000
    sdk_iteration = statistics.median(sdk_times) / ITERATIONS / 1000
    print(f"per iteration (3 tool calls): velk {velk_iteration:.0f} us including a loopback HTTP exchange, "
          f"openai-agents {sdk_iteration:.0f} us with an in-memory model; velk takes "
          f"{velk_iteration / sdk_iteration:.2f}x the SDK's time, the SDK {sdk_iteration / velk_iteration:.2f}x "
          f"velk's ({rounds} rounds, load average {os.getloadavg()[0]:.1f}); the peer process used "
          f"{peer_cpu / rounds / ITERATIONS * 1e6:.0f} us of CPU per velk iteration answering it")


if __name__ == "__main__":
    main()
