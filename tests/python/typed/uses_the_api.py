"""Typed code that uses velk the way a user writes it. mypy --strict checks it against the package's
stubs, and the test that does so also runs it."""

from typing import Any

import velk.config
from velk import VelkError
from velk.agent import Agent, AgentRun, MockProvider
from velk.cards.agent import AgentCard
from velk.config import VelkConfig
from velk.prompt import Prompt
from velk.session import Role, SessionTurn


def mock_agent(answer: str) -> Agent:
    return Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), name="helper", version="1.0.0",
                 space="team", mock_provider=MockProvider([answer]))


def run_once(agent: Agent, text: str) -> AgentRun:
    try:
        run: AgentRun = agent.run(text)
    except VelkError as error:
        raise RuntimeError(f"the run failed: {error}") from error
    return run


def card_of(agent: Agent) -> AgentCard:
    card: AgentCard = agent.to_card()
    return card


def user_turn(text: str) -> SessionTurn:
    return SessionTurn(role=Role.User, content=text)


def config_class() -> type[VelkConfig]:
    return velk.config.VelkConfig


def problem_of(error: VelkError) -> tuple[str, str, int, str, str, str, str, dict[str, Any]]:
    return (error.code, error.title, error.status, error.detail, error.remediation, error.type, error.message,
            error.details)
