"""Agents built with `provider_base_url` send through the connections of the
process: the descriptors it holds follow the hosts and the exchanges in
flight, not the number of agents."""

import os

from velk._velk.agent import Agent
from velk.prompt import Prompt


def open_descriptors():
    return len(os.listdir("/proc/self/fd"))


def test_a_thousand_live_agents_share_the_connections_of_the_process(fake_peer):
    peer = fake_peer(dialect="model_providers", plain=True, max_lifetime=300)
    prompt = Prompt.openai_chat("gpt-4o")

    def agent():
        return Agent(prompt=prompt, provider_base_url=peer.origin + "/v1", provider_api_key="sk-loop")

    # The first agent's call builds the runtime and the connections it keeps.
    first = agent()
    assert first.run("warm up").output == "echo: warm up"
    before = open_descriptors()
    agents = []
    for index in range(1000):
        agents.append(agent())
        assert agents[-1].run(f"call {index}").output == f"echo: call {index}"
        assert open_descriptors() <= before + 8, f"agent {index}"
    agents.clear()
    assert open_descriptors() <= before + 8
    assert first.run("still there").output == "echo: still there"
