"""Every family of native failure reaches Python as its platform error.

The boundary probe registers the same translator as velk._velk and throws
one failure of each family the way the native code throws it."""

import pathlib
import re

import pytest

SOURCES = pathlib.Path(__file__).resolve().parents[2] / "src"

FAMILIES = [
    # family, code, message, details
    ("prompt_spec", "VELK_PROMPT_422_MISSING_VARIABLE", "render variable missing: topic", {"name": "topic"}),
    (
        "config",
        "VELK_CFG_400_NAME_DEFAULT_REJECTED",
        "`name` may not be defaulted; remove from table `[defaults]`",
        {"table": "[defaults]"},
    ),
    (
        "loader",
        "VELK_LOADER_400_INVALID_ENVELOPE",
        "load failed with 1 diagnostic(s)",
        {
            "diagnostics": [
                {
                    "code": "VELK_LOADER_400_IO",
                    "status": 400,
                    "severity": "error",
                    "path": "/w/card.yml",
                    "message": "[VELK_LOADER_400_IO] No such file or directory (os error 2)",
                    "remediation": "Check file permissions and that all referenced files exist.",
                }
            ]
        },
    ),
    ("model_spec", "VELK_MODEL_400_MISSING_SIGNATURE", "signature.inputs must be non-empty", {"side": "inputs"}),
    ("data_spec", "VELK_DATA_400_VALIDATION", "SqlMeta requires non-empty sql.queries", {"reason": "SqlQueriesEmpty"}),
    ("graph", "VELK_LOADER_400_INVALID_ENVELOPE", "empty submission set", {"graph_error": "empty submission set"}),
    ("eval_plan", "VELK_ZORV_400_TASK_DAG_INVALID", 'task TaskId("t1") depends on itself', {}),
    (
        "table_schema",
        "VELK_ZORV_400_SCHEMA_PARSE",
        "schema parse failed: schema has no properties",
        {"variant": "schema_parse", "data": {"detail": "schema has no properties"}},
    ),
    (
        "query_terminal",
        "VELK_ZORV_502_QUERY_STREAM_PROTOCOL",
        "query stream protocol violation",
        {"variant": "query_stream_protocol"},
    ),
    (
        "gateway_field",
        "VELK_GATEWAY_400_INVALID_CONFIGURATION",
        "gateway field decimal is invalid: must be a non-negative decimal",
        {"field": "decimal"},
    ),
    ("artifact_path", "VELK_REGISTRY_400_INVALID_ARTIFACT_PATH", "artifact path must be relative", {}),
    ("identifier", "VELK_SPEC_400_VALIDATION", "identifier must be a UUIDv7", {}),
    ("upload_id", "VELK_SPEC_400_VALIDATION", "upload id must start with vku_", {}),
    ("card_ref", "VELK_SPEC_400_VALIDATION", "card ref is missing @version", {}),
    ("version", "VELK_SPEC_400_VALIDATION", "empty version string", {}),
    ("semver", "VELK_SPEC_400_VALIDATION", "unexpected end of input while parsing minor version number", {}),
    ("url", "VELK_SPEC_400_VALIDATION", "URL scheme 'ftp' is not allowed", {}),
    ("url_parse", "VELK_SPEC_400_VALIDATION", "empty host", {}),
    ("origin", "VELK_SPEC_400_VALIDATION", "scheme http is not https", {}),
    ("spec_decode", "VELK_SPEC_400_VALIDATION", "spec decode failed for kind Data: missing field `interface`", {}),
    (
        "verifier_card_file",
        "VELK_SPEC_400_VALIDATION",
        "verifier card file extension is not supported: rules.txt",
        {},
    ),
    (
        "cli_error",
        "VELK_SPEC_500_INTERNAL",
        'invalid kind "<missing>": required',
        {"code": "VELK_CLI_400_INVALID_ARGUMENT"},
    ),
    ("cli_platform_error", "VELK_SPEC_400_VALIDATION", "bad card", {}),
    ("cli_parse", "VELK_SPEC_400_VALIDATION", "a subcommand is required but one was not provided", {}),
    (
        "provider_name",
        "VELK_SPEC_400_VALIDATION",
        "provider `Not A Provider` must be a built-in or a lowercase registered name",
        {},
    ),
    (
        "provider",
        "VELK_PROMPT_429_PROVIDER_RATE_LIMIT",
        "openai answered HTTP 429",
        {"provider": "openai", "provider_code": "DRUNE_PROVIDERS_429_RATE_LIMIT"},
    ),
    (
        "provider_refused",
        "VELK_SPEC_400_VALIDATION",
        "anthropic answered HTTP 404",
        {"provider": "anthropic", "provider_code": "DRUNE_PROVIDERS_400_BAD_REQUEST"},
    ),
    ("provider_remote", "VELK_GATEWAY_429_LIMIT_EXCEEDED", "limit reached", {}),
    ("drune_runtime", "VELK_RUNTIME_404_PROVIDER", 'provider not registered: Custom("mock")', {"provider": "mock"}),
    (
        "drune_provider",
        "VELK_PROMPT_502_PROVIDER_UPSTREAM",
        "provider error for OpenAi: openai connection failed: refused",
        {"provider": "openai", "provider_code": "DRUNE_PROVIDERS_503_CONNECT"},
    ),
    (
        "uuid",
        "VELK_SPEC_400_VALIDATION",
        "UUID parsing failed: invalid character: expected an optional prefix of `urn:uuid:` followed by "
        "[0-9a-fA-F-], found `n` at 1",
        {},
    ),
    ("date_time", "VELK_SPEC_400_VALIDATION", "input contains invalid characters", {}),
    ("base64", "VELK_SPEC_400_VALIDATION", "Invalid input length: 1", {}),
    ("value_depth", "VELK_SPEC_400_VALIDATION", "JSON value nested deeper than 128 levels", {}),
    (
        "json_read",
        "VELK_SPEC_500_INTERNAL",
        "JSON conversion failed",
        {"source": "EOF while parsing an object at line 1 column 1"},
    ),
    (
        "yaml_read",
        "VELK_SPEC_500_INTERNAL",
        "JSON conversion failed",
        {"source": "did not find expected ',' or ']' at line 2 column 1, while parsing a flow sequence at line 1 column 4"},
    ),
    (
        "json_write",
        "VELK_SPEC_500_INTERNAL",
        "JSON conversion failed",
        {"source": "path contains invalid UTF-8 characters"},
    ),
    ("file_system", "VELK_SPEC_500_INTERNAL", "local IO failed", {"source": "No such file or directory (os error 2)"}),
    ("crypto", "VELK_SPEC_500_INTERNAL", "sign failed: bad key", {}),
    ("yaml_write", "VELK_SPEC_500_INTERNAL", "emitter refused the event", {}),
    ("runtime", "VELK_SPEC_500_INTERNAL", "the runtime could not be built", {}),
    ("http", "VELK_CLIENT_503_TRANSPORT_DOWN", "connection refused", {}),
    ("stream", "VELK_SPEC_500_INTERNAL", "event stream line over the limit", {}),
    (
        "client",
        "VELK_CLIENT_400_CONFIG_INVALID",
        "config validation failed: http_config.timeout_ms: must be at least 1",
        {"field": "http_config.timeout_ms", "reason": "must be at least 1"},
    ),
]


@pytest.mark.parametrize("family, code, message, details", FAMILIES, ids=[row[0] for row in FAMILIES])
def test_each_family_is_raised_as_its_platform_error(boundary, family, code, message, details):
    with pytest.raises(boundary.VelkError) as raised:
        boundary.raise_native_failure(family)
    error = raised.value
    assert type(error) is boundary.VelkError
    assert (error.code, error.message, error.details) == (code, message, details)
    assert str(error) == error.detail == message
    assert error.status == int(code.split("_")[2])


AGENT_FAMILIES = [
    # family, class, code, message, details
    (
        "agent_loop",
        "AgentError",
        "VELK_AGENT_500_MAX_ITERATIONS",
        "agent 'a1' exceeded max iterations (3)",
        {"agent": "a1", "max_iterations": 3},
    ),
    (
        "agent_session",
        "SessionError",
        "VELK_SESSION_500_RECENT",
        "session 's1' recent fetch failed: session recent fetch failed: timeout",
        {"session_id": "s1"},
    ),
    (
        "agent_tool_schema",
        "ToolError",
        "VELK_TOOL_400_INVALID_SCHEMA",
        'invalid tool schema for Some("search"): not an object',
        {"tool_code": "DRUNE_TOOL_400_INVALID_SCHEMA"},
    ),
    (
        "agent_card",
        "AgentError",
        "VELK_AGENT_422_MISSING_NAME",
        "AgentCard name is required before saving",
        {"field": "metadata.name"},
    ),
    ("session_store", "SessionError", "VELK_SESSION_500_APPEND", "session append failed: full", {}),
    ("run_journal", "AgentError", "VELK_AGENT_500_JOURNAL", "journal append failed: disk full", {}),
]


@pytest.mark.parametrize("family, class_name, code, message, details", AGENT_FAMILIES, ids=[r[0] for r in AGENT_FAMILIES])
def test_each_agent_family_is_raised_as_the_class_of_its_code(boundary, family, class_name, code, message, details):
    with pytest.raises(boundary.VelkError) as raised:
        boundary.raise_native_failure(family)
    error = raised.value
    assert type(error) is getattr(boundary, class_name)
    assert (error.code, error.message, error.details) == (code, message, details)


def test_an_exception_of_no_family_stays_a_panic(boundary):
    with pytest.raises(BaseException) as raised:
        boundary.raise_native_failure("no such family")
    assert type(raised.value).__name__ == "NativePanic"
    assert not isinstance(raised.value, boundary.VelkError)


# The exception types that are no failure of the native code: a Python
# exception carried through native code, a fault of the boundary itself
# (raised as the panic exception), an interruption (raised as what
# interrupted the work), and the base of every failure.
NOT_FAILURES = {"PythonError", "Panic", "Interruption", "Failure"}


def test_every_exception_type_of_the_native_code_derives_from_the_failure_base():
    standard_based = {}
    for header in SOURCES.rglob("*.hpp"):
        for name, base in re.findall(r"\bclass (\w+)(?: final)? : public (std::\w+)", header.read_text()):
            standard_based[name] = (base, str(header.relative_to(SOURCES)))
    assert standard_based.keys() == NOT_FAILURES, standard_based


def test_the_boundary_names_no_failure_type_but_the_base():
    translator = (SOURCES / "python" / "errors" / "native_failures.cpp").read_text()
    caught = re.findall(r"catch \(const ((?:\w+::)*\w+)&", translator)
    assert set(caught) == {"Failure", "runtime::Interruption", "PythonError"}


COMPONENT_FAILURES = [
    # code, details, class name
    ("VELK_SPEC_400_VALIDATION", {"field": "x"}, "VelkError"),
    ("VELK_TOOL_404_NOT_REGISTERED", None, "ToolError"),
    ("VELK_SESSION_500_APPEND", {}, "SessionError"),
    ("VELK_STORAGE_409_ENCRYPTION_MISSING", None, "VelkError"),
]


@pytest.mark.parametrize("code, details, class_name", COMPONENT_FAILURES, ids=[r[0] for r in COMPONENT_FAILURES])
def test_a_failure_type_the_boundary_never_names_is_raised_as_its_report(boundary, code, details, class_name):
    with pytest.raises(boundary.VelkError) as raised:
        boundary.raise_component_failure(code, "it broke", details)
    error = raised.value
    assert type(error) is getattr(boundary, class_name)
    assert (error.code, error.message, error.details) == (code, "it broke", details or {})
    assert error.type == "https://velk.dev/problems/" + code
    assert error.__cause__ is None


def test_a_component_failure_with_a_cause_text_carries_it_as_the_cause(boundary):
    with pytest.raises(boundary.AgentError) as raised:
        boundary.raise_component_failure("VELK_AGENT_500_JOURNAL", "journal gone", None, "disk full")
    cause = raised.value.__cause__
    assert type(cause) is RuntimeError and str(cause) == "disk full"


def test_a_component_failure_with_a_code_the_catalogue_lacks_is_a_panic(boundary):
    with pytest.raises(BaseException) as raised:
        boundary.raise_component_failure("VELK_NOPE_400_NOTHING", "it broke")
    assert type(raised.value).__name__ == "NativePanic"
    assert str(raised.value) == "component failed"


def test_a_tool_call_failure_is_raised_as_its_tool_error(boundary):
    with pytest.raises(boundary.ToolError) as raised:
        boundary.raise_native_failure("tool_call")
    error = raised.value
    assert (error.code, error.status, error.details) == (
        "VELK_TOOL_404_NOT_REGISTERED",
        404,
        {"tool": "x", "available": ["a", "b"]},
    )
    assert error.message == 'tool name `x` is not registered (available: ["a", "b"])'
