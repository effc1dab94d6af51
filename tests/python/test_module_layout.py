import importlib
import subprocess
import sys
import textwrap

import pytest

import velk._velk as native
from prompt_support import PROMPT_MODULE_NAMES

ERROR_NAMES = ["VelkError", "AgentError", "ToolError", "SessionError", "build_velk_error"]

SUBMODULE_ENTRIES = [
    "velk._velk.agent",
    "velk._velk.cards",
    "velk._velk.state",
    "velk._velk.config",
    "velk._velk.cards.data",
    "velk._velk.cards.model",
    "velk._velk.cards.prompt",
    "velk._velk.cards.agent",
    "velk._velk.tool",
    "velk._velk.prompt",
    "velk._velk.providers",
    "velk._velk.cli",
    "velk._velk.client",
    "velk._velk.gandrel",
    "velk._velk.gateway",
    "velk._velk.observe",
    "velk._velk.operators",
    "velk._velk.auth",
]


def _run_fresh(code):
    """Runs code in a new interpreter, so that it sees the import happen."""
    done = subprocess.run([sys.executable, "-c", textwrap.dedent(code)], capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return done.stdout.splitlines()


def test_top_level_all_lists_names_in_the_order_added():
    assert native.__all__ == ERROR_NAMES + [
        "run_velk_cli",
        "timestamp_format",
        "_typed_signatures",
        "agent",
        "cards",
        "state",
        "config",
        "tool",
        "prompt",
        "providers",
        "cli",
        "client",
        "gandrel",
        "gateway",
        "observe",
        "operators",
        "auth",
    ]


def test_import_enters_the_submodules_into_sys_modules_in_order():
    lines = _run_fresh(
        """
        import sys
        before = set(sys.modules)
        import velk._velk
        for name in sys.modules:
            if name not in before and name.startswith("velk."):
                print(name)
        """
    )
    entered = [name for name in lines if name not in ("velk._velk",)]
    assert entered == SUBMODULE_ENTRIES[:3] + ["velk.config"] + SUBMODULE_ENTRIES[3:]


def test_import_starts_no_thread():
    lines = _run_fresh(
        """
        import threading
        before = threading.active_count()
        import velk._velk
        print(threading.active_count() - before)
        """
    )
    assert lines == ["0"]


@pytest.mark.parametrize("full_name", SUBMODULE_ENTRIES)
def test_sys_modules_entry_is_the_attribute_of_its_parent(full_name):
    parent_name, _, short_name = full_name.rpartition(".")
    entry = sys.modules[full_name]
    assert entry is getattr(sys.modules[parent_name], short_name)
    assert entry.__name__ == short_name
    assert importlib.import_module(full_name) is entry


def test_velk_config_is_the_native_config_module():
    assert sys.modules["velk.config"] is native.config


@pytest.mark.parametrize(
    "module_name, expected_all",
    [
        ("agent", ERROR_NAMES + ["Agent", "AgentRun", "FinishReason", "RunConfig", "Role", "SessionTurn",
                                 "CallbackContext", "Conversation", "ConversationTurn", "MockProvider"]),
        ("cards", ["CardRef", "CardKind", "AgentCard", "data", "model", "prompt", "agent", "VersionBump",
                   "DataSaveArgs", "ModelSaveArgs", "DataLoadArgs", "ModelLoadArgs", "Cards", "DataCardRegistry",
                   "ModelCardRegistry", "PromptCardRegistry", "CardSummary", "CardList", "RegistrationOutcome",
                   "RegistrationReceipt", "HydrationSummary"]),
        ("state", ["VelkState", "CardEnvelope", "HydratedArtifact"]),
        ("config", ERROR_NAMES + ["VelkConfig", "ConfigDefaults"]),
        ("cards.data", ERROR_NAMES + ["DataInterface", "PandasInterface", "PolarsInterface", "ArrowInterface",
                                      "ParquetInterface", "NumpyInterface",
                                      "TorchInterface", "SqlInterface", "JsonlInterface",
                                      "ImageInterface", "TextInterface", "HuggingfaceInterface", "Dim", "FieldSpec", "DataSchema",
                                      "Split", "DataStats", "DataCard", "DataCardMetadata"]),
        ("cards.model", ERROR_NAMES + ["ModelInterface", "SklearnInterface", "XgboostInterface", "LightgbmInterface",
                                       "CatboostInterface", "TorchInterface", "LightningInterface",
                                       "TensorflowInterface", "HuggingfaceInterface"]
         + ["ModelSignature", "SampleInput", "ModelCard", "ModelCardMetadata"]),
        ("cards.prompt", PROMPT_MODULE_NAMES + ["PromptReference", "PromptCard", "PromptCardMetadata"]),
        ("cards.agent", ERROR_NAMES + ["AgentCard"]),
        ("tool", ERROR_NAMES + ["_register_tool", "_push_tool_registry_scope", "_pop_tool_registry_scope"]),
        ("prompt", PROMPT_MODULE_NAMES),
        ("providers", ["_ProviderRegistryInner", "_init_default_providers"]),
        ("cli", ["run_velk_cli"]),
        ("client", ["VelkClient"]),
        ("gandrel", ["Gandrel", "TableConfig", "QueryResult", "QueryTerminal", "_NativeGandrelQueryStream"]),
        ("gateway", ["Gateway"]),
        ("observe", ["record", "Run", "Observe", "Judgment"]),
        ("operators", ["OperatorConnections"]),
        ("auth", ["Principals"]),
    ],
)
def test_submodule_contents_in_the_order_added(module_name, expected_all):
    module = sys.modules["velk._velk." + module_name]
    assert getattr(module, "__all__", []) == expected_all
    for name in expected_all:
        assert hasattr(module, name)


@pytest.mark.parametrize("module_name", ["agent", "config", "cards.data", "cards.model", "cards.prompt", "cards.agent",
                                         "tool", "prompt"])
def test_exception_classes_are_the_same_objects_everywhere(module_name):
    module = sys.modules["velk._velk." + module_name]
    for name in ["VelkError", "AgentError", "ToolError", "SessionError"]:
        assert getattr(module, name) is getattr(native, name)


@pytest.mark.parametrize("module_name", ["cards", "state", "providers", "cli", "client", "gandrel", "gateway",
                                         "observe", "operators", "auth"])
def test_modules_without_the_exception_classes(module_name):
    module = sys.modules["velk._velk." + module_name]
    assert not hasattr(module, "VelkError")
    assert not hasattr(module, "build_velk_error")


def test_module_docstrings():
    assert native.__doc__.startswith("Native extension entry point mounted as `velk._velk`.")
    assert "# Errors" in native.__doc__
    assert native.state.__doc__ == (
        "Offline, fully hydrated Velk Card graph. Load a complete local Service bundle without a registry or "
        "network; typed holders are shared across aliases, and artifact descriptors expose confined local paths "
        "without reading payload bytes."
    )


@pytest.mark.parametrize(
    "function, signature, first_line",
    [
        (native.build_velk_error, "(code, message, details=None)",
         "Build a fully populated Velk exception instance from a catalog code."),
        (native.run_velk_cli, "()", None),
        (native.timestamp_format, "(kind)", None),
        (native.cli.run_velk_cli, "()", None),
        (native.agent.build_velk_error, "(code, message, details=None)", None),
    ],
    ids=["build_velk_error", "run_velk_cli", "timestamp_format", "cli.run_velk_cli", "agent.build_velk_error"],
)
def test_function_signatures_and_modules(function, signature, first_line):
    assert function.__text_signature__ == signature
    if first_line is not None:
        assert function.__doc__.splitlines()[0] == first_line


def test_functions_report_the_module_they_were_added_to():
    assert native.run_velk_cli.__module__ == "velk._velk"
    assert native.timestamp_format.__module__ == "velk._velk"
    assert native.cli.run_velk_cli.__module__ == "cli"
    assert native.cli.run_velk_cli is not native.run_velk_cli


# The card, state and client classes name the public package modules; the
# gandrel, gateway, observe, operators and auth classes their native submodule.
CLASS_MODULES = [
    ("cards", "CardRef", "velk.cards"),
    ("cards", "AgentCard", "velk.cards.agent"),
    ("cards.data", "DataCard", "velk.data"),
    ("cards.model", "ModelCard", "velk.model"),
    ("cards.prompt", "PromptCard", "velk.prompt"),
    ("cards", "VersionBump", "velk.cards"),
    ("cards", "Cards", "velk.cards"),
    ("cards", "HydrationSummary", "velk.cards"),
    ("state", "VelkState", "velk.state"),
    ("state", "HydratedArtifact", "velk.state"),
    ("client", "VelkClient", "velk.client"),
    ("gandrel", "Gandrel", "velk._velk.gandrel"),
    ("gandrel", "_NativeGandrelQueryStream", "velk._velk.gandrel"),
    ("gateway", "Gateway", "velk._velk.gateway"),
    ("observe", "Run", "velk._velk.observe"),
    ("observe", "Observe", "velk._velk.observe"),
    ("observe", "Judgment", "velk._velk.observe"),
    ("operators", "OperatorConnections", "velk._velk.operators"),
    ("auth", "Principals", "velk._velk.auth"),
]


@pytest.mark.parametrize("module_name, class_name, expected", CLASS_MODULES, ids=[row[1] for row in CLASS_MODULES])
def test_classes_report_their_module_text(module_name, class_name, expected):
    module = importlib.import_module(f"velk._velk.{module_name}")
    assert getattr(module, class_name).__module__ == expected


@pytest.mark.parametrize(
    "kind, expected",
    [
        ("TIMESTAMP_NTZ", "timestamp-ntz"),
        ("TIMESTAMP_LTZ", "date-time"),
        ("TIMESTAMP_TZ", "timestamp-tz"),
        ("timestamp_tz", None),
        ("TIMESTAMP", None),
        ("", None),
    ],
)
def test_timestamp_format(kind, expected):
    assert native.timestamp_format(kind) == expected


def test_timestamp_format_refuses_a_kind_that_is_not_text():
    with pytest.raises(TypeError) as raised:
        native.timestamp_format(3)
    assert str(raised.value) == "argument 'kind': 'int' object is not an instance of 'str'"


def test_a_failed_step_fails_the_import_and_undoes_nothing():
    lines = _run_fresh(
        """
        import sys

        class Refusing(dict):
            def __setitem__(self, key, value):
                if key == "velk._velk.gateway":
                    raise RuntimeError("refused " + key)
                super().__setitem__(key, value)

        sys.modules = Refusing(sys.modules)
        try:
            import velk._velk
        except RuntimeError as error:
            print(error)
        for name in sys.modules:
            if name.startswith("velk._velk."):
                print(name)
        """
    )
    assert lines[0] == "refused velk._velk.gateway"
    gandrel = SUBMODULE_ENTRIES.index("velk._velk.gandrel")
    assert lines[1:] == SUBMODULE_ENTRIES[: gandrel + 1]


def test_a_second_module_object_shares_the_classes_and_takes_over_the_entries():
    lines = _run_fresh(
        """
        import importlib.util
        import sys
        import velk._velk as first
        spec = importlib.util.find_spec("velk._velk")
        second = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(second)
        print(second is not first, second.VelkError is first.VelkError, second.tool.ToolError is first.ToolError)
        print(sys.modules["velk._velk.agent"] is second.agent, sys.modules["velk.config"] is second.config)
        """
    )
    assert lines == ["True True True", "True True"]
