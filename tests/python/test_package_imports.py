"""The package as a user imports it: every module a class names is importable and holds the class, and the
package root offers the exception classes."""

import importlib
import subprocess
import sys
import textwrap
import types

import pytest

import velk
import velk._velk as native

ERROR_NAMES = ["VelkError", "AgentError", "ToolError", "SessionError", "build_velk_error"]


def _reachable_classes():
    """Every class of `velk._velk` and of the submodules reachable from it, each once."""
    classes, seen, pending = {}, set(), [native]
    while pending:
        module = pending.pop()
        if id(module) in seen:
            continue
        seen.add(id(module))
        for value in vars(module).values():
            if isinstance(value, types.ModuleType):
                pending.append(value)
            elif isinstance(value, type):
                classes.setdefault(value, None)
    return list(classes)


def test_the_walk_reaches_the_classes_of_every_submodule_kind():
    modules = {cls.__module__ for cls in _reachable_classes()}
    assert {"velk._velk", "velk.agent", "velk.session", "velk.cards", "velk.cards.agent", "velk.config",
            "velk.prompt", "velk.client", "velk.data"} <= modules


@pytest.mark.parametrize("cls", _reachable_classes(), ids=lambda cls: f"{cls.__module__}.{cls.__qualname__}")
def test_the_module_a_class_names_imports_and_holds_it(cls):
    module = importlib.import_module(cls.__module__)
    assert getattr(module, cls.__qualname__) is cls


def _run_fresh(code):
    """Runs code in a new interpreter, so that the imports it makes are the first ones."""
    done = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return done.stdout.splitlines()


@pytest.mark.parametrize(
    "statement, expression",
    [
        ("import velk.cards", "velk.cards.AgentCard.__name__"),
        ("import velk.cards.agent", "velk.cards.agent.AgentCard.__name__"),
        ("import velk.config", "velk.config.VelkConfig.__name__"),
        ("import velk", "velk.config.ConfigDefaults.__name__"),
        ("import velk.session", "velk.session.SessionTurn.__name__"),
        ("from velk import VelkError", "VelkError.__name__"),
        ("from velk.cards.agent import AgentCard", "AgentCard.__name__"),
        ("from velk.session import Role", "Role.__name__"),
        ("from velk.client import VelkClient", "VelkClient.__name__"),
        ("import velk.client", "velk.client.VelkClient.__name__"),
    ],
)
def test_a_first_import_written_as_a_user_writes_it(statement, expression):
    assert _run_fresh(f"{statement}\nprint({expression})") == [expression.split(".")[-2]]


def test_the_package_root_exports_the_native_exception_classes():
    for name in ERROR_NAMES:
        assert getattr(velk, name) is getattr(native, name)
    assert issubclass(velk.AgentError, velk.VelkError)
    assert set(ERROR_NAMES) <= set(velk.__all__)


def test_the_card_an_agent_gives_is_the_class_of_velk_cards_agent():
    from velk.agent import Agent, MockProvider
    from velk.cards.agent import AgentCard
    from velk.prompt import Prompt

    agent = Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), name="helper", version="1.0.0",
                  space="team", mock_provider=MockProvider(["done"]))
    assert type(agent.to_card()) is AgentCard


def test_the_public_modules_export_the_names_they_list():
    for name in ["velk", "velk.agent", "velk.cards", "velk.cards.agent", "velk.prompt", "velk.session",
                 "velk.client", "velk.data"]:
        module = importlib.import_module(name)
        missing = [exported for exported in module.__all__ if not hasattr(module, exported)]
        assert missing == [], name
