"""The type stubs shipped beside the native module: stubtest finds them true to the built module, and mypy
checks typed user code with them."""

import importlib.util
import pathlib
import subprocess
import sys

import pytest

import velk._velk

TYPED = pathlib.Path(__file__).resolve().parent / "typed"
PACKAGE = pathlib.Path(velk._velk.__file__).parent


def _mypy(*arguments, cwd):
    return subprocess.run([sys.executable, "-m", *arguments], capture_output=True, text=True, timeout=300, cwd=cwd)


def test_the_package_is_marked_typed_and_has_stubs_for_every_native_module():
    assert (PACKAGE / "py.typed").is_file()
    assert (PACKAGE / "_velk" / "__init__.pyi").is_file()
    assert (PACKAGE / "_velk" / "cards" / "agent.pyi").is_file()
    assert (PACKAGE / "config.pyi").is_file()


def test_stubtest_finds_the_stubs_true_to_the_built_module(tmp_path):
    done = _mypy("mypy.stubtest", "--concise", "velk._velk", "velk.config", cwd=tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr


def test_mypy_accepts_typed_code_written_against_the_stubs(tmp_path):
    done = _mypy("mypy", "--strict", "--no-incremental", str(TYPED / "uses_the_api.py"), cwd=tmp_path)
    assert done.returncode == 0, done.stdout + done.stderr


@pytest.mark.parametrize(
    "code, error",
    [
        ("from velk.agent import Agent\ndef f(a: Agent) -> None:\n    a.runn('x')\n",
         '"Agent" has no attribute "runn"'),
        ("from velk.agent import RunConfig\nRunConfig(max_iteration=3)\n",
         'Unexpected keyword argument "max_iteration" for "RunConfig"'),
        ("from velk.cards import AgentKard\n", 'Module "velk.cards" has no attribute "AgentKard"'),
        ("import velk.config\nvelk.config.VelkConfg\n", 'Module has no attribute "VelkConfg"'),
        ("from velk import ToolError\ndef f(e: ToolError) -> int:\n    return e.code\n",
         'Incompatible return value type (got "str", expected "int")'),
        ("from velk.client import VelkClient\nVelkClient(server_url=3)\n",
         'Argument "server_url" to "VelkClient" has incompatible type "int"; expected "str | None"'),
        ("from velk.agent import Agent\ndef f(a: Agent) -> int:\n    return a.to_card()\n",
         'Incompatible return value type (got "AgentCard", expected "int")'),
        ("from velk.agent import Agent\ndef f(a: Agent) -> int:\n    return a.prompt\n",
         'Incompatible return value type (got "Prompt", expected "int")'),
        ("from velk.cards import Cards\ndef f(c: Cards) -> None:\n    c.list(limit=[1])\n",
         'Argument "limit" to "list" of "Cards" has incompatible type "list[int]"; expected "str | int | None"'),
        ("from velk.state import VelkState\ndef f(s: VelkState) -> int:\n    return s.model('m')\n",
         'Incompatible return value type (got "ModelCard", expected "int")'),
        ("from velk._velk.gateway import Gateway\ndef f(g: Gateway) -> None:\n    g.put_deployment('d')\n",
         'Argument 1 to "put_deployment" of "Gateway" has incompatible type "str"; expected "dict[str, Any]"'),
        ("from velk.gandrel import Gandrel\ndef f(g: Gandrel) -> None:\n    g.sql('select 1', params=[b'x'])\n",
         'List item 0 has incompatible type "bytes"; expected "int | float | str | None"'),
        ("from velk.prompt import Prompt\nPrompt('hi', 'gpt-4o', provider=3)\n",
         'Argument "provider" to "Prompt" has incompatible type "int"; expected "str"'),
        ("from velk.data import DataSchema\ndef f(s: DataSchema) -> str:\n    return s.column('a').name\n",
         'Item "None" of "FieldSpec | None" has no attribute "name"'),
        ("from velk.cards import DataCardRegistry\nfrom velk.model import ModelCard\n"
         "def f(r: DataCardRegistry, c: ModelCard) -> None:\n    r.register(c)\n",
         'Argument 1 to "register" of "DataCardRegistry" has incompatible type "ModelCard"; expected "DataCard"'),
        ("from velk.prompt import ProviderRequest\ndef f(r: ProviderRequest) -> None:\n"
         "    r.openai().messages[0].contnt\n",
         '"OpenAiChatMessage" has no attribute "contnt"'),
        ("from velk.prompt import OpenAiChatMessage\ndef f(m: OpenAiChatMessage) -> str:\n    return m.content.kind\n",
         'Item "None" of "OpenAiMessageContent | None" has no attribute "kind"'),
        ("from velk.prompt import ProviderResponse\ndef f(r: ProviderResponse) -> int:\n"
         "    return r.anthropic().usage\n",
         'Incompatible return value type (got "AnthropicUsage", expected "int")'),
        ("from velk.data import DataCard\ndef f(c: DataCard) -> list[str]:\n    return c.labels\n",
         'Incompatible return value type (got "dict[str, str]", expected "list[str]")'),
    ],
)
def test_mypy_reports_names_and_arguments_the_stubs_do_not_have(tmp_path, code, error):
    example = tmp_path / "example.py"
    example.write_text(code)
    done = _mypy("mypy", "--strict", "--no-incremental", str(example), cwd=tmp_path)
    assert done.returncode == 1
    assert error in done.stdout


def test_the_typed_code_runs():
    spec = importlib.util.spec_from_file_location("uses_the_api", TYPED / "uses_the_api.py")
    example = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(example)
    error = velk._velk.build_velk_error("VELK_SPEC_400_VALIDATION", "name is empty", {"field": "name"})
    code, title, status, detail, remediation, kind, message, details = example.problem_of(error)
    assert (code, status, detail, message, details) == ("VELK_SPEC_400_VALIDATION", 400, "name is empty",
                                                         "name is empty", {"field": "name"})
    assert all(isinstance(text, str) and text for text in (title, remediation, kind))
    agent = example.mock_agent("done")
    assert example.run_once(agent, "hi").output == "done"
    assert type(example.card_of(agent)).__name__ == "AgentCard"
    assert example.user_turn("hello").content == "hello"
    assert example.config_class().__name__ == "VelkConfig"
