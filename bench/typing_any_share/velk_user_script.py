"""What a user writes over velk: a prompt rendered and read, an agent run, cards registered and listed through
the client, a gandrel query and a hydrated state's run (after README.md and docs/python.md). Only type-checked."""

from velk.agent import Agent, MockProvider
from velk.cards import Cards, CardKind
from velk.client import VelkClient
from velk.data import DataCard
from velk.gandrel import Gandrel, TableConfig
from velk.prompt import Prompt
from velk.state import VelkState


def summarise(topic: str) -> str:
    prompt = Prompt.openai_chat("gpt-4o", messages=["Summarise ${topic} in one sentence."])
    request = prompt.render(topic=topic)
    chat = request.openai()
    return f"{chat.model}: {len(chat.messages)} messages, {prompt.variables}"


def ask(question: str) -> str:
    agent = Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), name="helper", version="1.0.0",
                  space="team", mock_provider=MockProvider(["It is sunny."]))
    run = agent.run(question)
    turns = run.conversation["turns"]
    return f"{run.output} after {run.iterations} iterations and {len(turns)} turns"


def register(client: VelkClient, frame: object) -> list[str]:
    cards = Cards(client)
    card = DataCard(frame, space="churn", name="customers", target_columns=["churned"])
    receipt = cards.register(card)
    listing = cards.list(kind=CardKind.Data, limit=10)
    latest = cards.resolve_latest(CardKind.Data, "churn", "customers")
    return [summary.name for summary in listing.items] + [receipt.outcomes[0].status, latest.version]


def query(client: VelkClient) -> int:
    table = TableConfig.describe("telemetry.events", client)
    gandrel = Gandrel(table, client)
    result = gandrel.sql("SELECT count(*) FROM telemetry.events")
    return result.terminal.row_count


def hydrated(folder: str) -> str:
    state = VelkState.from_path(folder)
    model = state.model("scorer")
    run = state.run("scorer")
    judgment = run.observe.verify("quality", {"answer": "yes"})
    return f"{model.name} {run.run_id} {judgment.verdict} {state.card_ref('scorer').version}"
