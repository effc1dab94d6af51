"""What a user writes over velk: a prompt rendered and read, an agent run, cards registered and listed through
the client, a gandrel query and a hydrated state's run (after README.md and docs/python.md). Only type-checked."""

from velk.agent import Agent, MockProvider
from velk.cards import CardKind, Cards
from velk.client import VelkClient
from velk.data import DataCard
from velk.gandrel import Gandrel, TableConfig
from velk.prompt import Prompt
from velk.state import VelkState


def summarise(topic: str) -> tuple[str, int, list[str]]:
    prompt = Prompt.openai_chat("gpt-4o", messages=["Summarise ${topic} in one sentence."])
    chat = prompt.render(topic=topic).openai()
    return chat.model, len(chat.messages), prompt.variables


def ask(question: str) -> tuple[str, int, int]:
    agent = Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), mock_provider=MockProvider(["Yes."]))
    run = agent.run(question)
    return run.output, run.iterations, len(run.conversation["turns"])


def register(client: VelkClient, frame: object) -> list[str]:
    cards = Cards(client)
    receipt = cards.register(DataCard(frame, space="churn", name="customers"))
    listing = cards.list(kind=CardKind.Data, limit=10)
    latest = cards.resolve_latest(CardKind.Data, "churn", "customers")
    return [summary.name for summary in listing.items] + [receipt.outcomes[0].status, latest.version]


def query(client: VelkClient) -> tuple[str, int]:
    gandrel = Gandrel(TableConfig.describe("telemetry.events", client), client)
    terminal = gandrel.sql("SELECT count(*) FROM telemetry.events").terminal
    return terminal.outcome, terminal.row_count


def hydrated(folder: str) -> tuple[str, str, str]:
    state = VelkState.from_path(folder)
    run = state.run("scorer")
    judgment = run.observe.verify("quality", {"answer": "yes"})
    return state.model("scorer").name, run.run_id, judgment.verdict
