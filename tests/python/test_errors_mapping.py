"""The error mapping and the boundary utility errors, reached through the
test-only boundary probe extension. The probe is built from the same sources
as velk._velk but is a module of its own, with its own exception classes."""


import pytest

ATTRIBUTE_ORDER = ["code", "message", "detail", "details", "remediation", "status", "title", "type"]


def raised_by(call, *args):
    with pytest.raises(BaseException) as raised:
        call(*args)
    return raised.value


@pytest.mark.parametrize(
    "code, expected_class",
    [
        ("VELK_TOOL_500_CALL", "ToolError"),
        ("VELK_SESSION_500_APPEND", "SessionError"),
        ("VELK_AGENT_504_TIMEOUT", "AgentError"),
        ("VELK_SPEC_400_VALIDATION", "VelkError"),
    ],
)
def test_native_error_is_raised_as_the_class_of_its_code(boundary, code, expected_class):
    error = raised_by(boundary.raise_coded, code, "went wrong")
    assert type(error) is getattr(boundary, expected_class)
    assert list(vars(error)) == ATTRIBUTE_ORDER
    assert error.code == code
    assert str(error) == error.message == error.detail == "went wrong"
    assert error.args == ("went wrong",)
    assert error.details == {}


def test_nested_storage_error_is_a_plain_velk_error_with_its_own_text(boundary):
    error = raised_by(boundary.raise_storage_error)
    assert type(error) is boundary.VelkError
    assert error.code == "VELK_STORAGE_409_ENCRYPTION_MISSING"
    assert error.status == 409
    assert str(error) == error.detail == "encryption required but backend HEAD did not advertise SSE"


@pytest.mark.parametrize(
    "code, details",
    [
        ("VELK_TOOL_500_CALL", {"tool": "search", "attempts": [1, 2]}),
        ("VELK_SPEC_404_NOT_FOUND", {"name": "x", "nested": {"deep": None}}),
        ("VELK_SESSION_500_APPEND", None),
    ],
)
def test_round_trip_through_native_code_keeps_class_code_message_and_details(boundary, code, details):
    first = raised_by(boundary.raise_coded, code, "first message", details)

    def raise_it_again():
        raise first

    second = raised_by(boundary.call_and_reraise, raise_it_again)
    assert second is not first
    assert type(second) is type(first)
    assert (second.code, second.message, second.details) == (first.code, "first message", details or {})


def test_two_text_arguments_give_code_and_message(boundary):
    error = boundary.error_of_exception(RuntimeError("VELK_TOOL_500_CALL", "tool t failed", "ignored"))
    assert error == {"kind": "tool_invocation_failed", "message": "tool t failed", "details": None}


class Coded(Exception):
    code = "VELK_SPEC_404_NOT_FOUND"


def test_code_attribute_without_message_uses_the_exception_text(boundary):
    error = boundary.error_of_exception(Coded("no card"))
    assert error["kind"] == "not_found"
    assert error["message"] == "Coded: no card"


def test_code_and_message_attributes_and_details_are_used(boundary):
    exception = Exception("ignored text")
    exception.code = "VELK_TOOL_500_CALL"
    exception.message = "the tool broke"
    exception.details = {"tool": "search"}
    assert boundary.error_of_exception(exception) == {
        "kind": "tool_invocation_failed", "message": "the tool broke", "details": {"tool": "search"}}


def test_plain_exception_becomes_agent_validation(boundary):
    error = boundary.error_of_exception(ValueError("bad"))
    assert error == {
        "kind": "agent_validation",
        "message": "ValueError: bad",
        "details": {"python_exception": "ValueError", "detail": "ValueError: bad"},
    }


def test_exception_text_uses_the_qualified_name_and_survives_a_failing_str(boundary):
    class Outer:
        class Broken(Exception):
            def __str__(self):
                raise RuntimeError("no text")

    error = boundary.error_of_exception(Outer.Broken())
    assert error["message"] == "test_exception_text_uses_the_qualified_name_and_survives_a_failing_str.<locals>." \
                               "Outer.Broken: <exception str() failed>"
    assert error["details"]["python_exception"] == "Broken"


def test_unknown_code_drops_the_details(boundary):
    exception = Exception("DRUNE_TOOL_422_INPUT", "bad input")
    exception.details = {"dropped": True}
    assert boundary.error_of_exception(exception) == {
        "kind": "agent_validation", "message": "bad input", "details": {"python_error_code": "DRUNE_TOOL_422_INPUT"}}


def test_details_that_cannot_convert_become_null(boundary):
    exception = Exception("VELK_TOOL_500_CALL", "m")
    exception.details = {"huge": 2**64}
    assert boundary.error_of_exception(exception)["details"] is None


@pytest.mark.parametrize(
    "kind, text, extra, code, message, details, text_form",
    [
        ("velk", "bad name", None, "VELK_SPEC_400_VALIDATION", "bad name", {}, "[VELK_SPEC_400_VALIDATION] bad name"),
        ("python", "ValueError: x", None, "VELK_SPEC_500_INTERNAL", "Python boundary failed",
         {"source": "ValueError: x"}, "Python error: ValueError: x"),
        ("with_source", "reading failed", "disk", "VELK_SPEC_500_INTERNAL", "reading failed", {"source": "disk"},
         "Python error: reading failed"),
        ("downcast", "'int' object is not an instance of 'Cards'", None, "VELK_SPEC_500_INTERNAL",
         "Python object downcast failed", {"source": "'int' object is not an instance of 'Cards'"},
         "Failed to downcast Python object: 'int' object is not an instance of 'Cards'"),
        ("json", "expected value at line 1 column 2", None, "VELK_SPEC_500_INTERNAL", "JSON conversion failed",
         {"source": "expected value at line 1 column 2"}, "JSON error: expected value at line 1 column 2"),
        ("io", "No such file or directory (os error 2)", None, "VELK_SPEC_500_INTERNAL", "local IO failed",
         {"source": "No such file or directory (os error 2)"}, "IO error: No such file or directory (os error 2)"),
        ("internal", "lost", None, "VELK_SPEC_500_INTERNAL", "card interface failed internally", {"source": "lost"},
         "Internal error: lost"),
    ],
    ids=lambda value: value if isinstance(value, str) and value.isidentifier() else None,
)
def test_utils_error_variants(boundary, kind, text, extra, code, message, details, text_form):
    # Without a source text the call leaves `extra` to its default.
    arguments = (kind, text) if extra is None else (kind, text, extra)
    assert boundary.utils_error_text(*arguments) == text_form
    error = raised_by(boundary.raise_utils_error, *arguments)
    assert type(error) is boundary.VelkError
    assert (error.code, error.message, error.details) == (code, message, details)
    if kind == "with_source":
        assert type(error.__cause__) is RuntimeError and error.__cause__.args == ("disk",)
    else:
        assert error.__cause__ is None


def test_caused_utils_error_keeps_the_class_of_its_code_and_attaches_the_cause(boundary):
    assert boundary.utils_error_text("caused", "tool broke", "socket closed") == "[VELK_TOOL_500_CALL] tool broke"
    error = raised_by(boundary.raise_utils_error, "caused", "tool broke", "socket closed")
    assert type(error) is boundary.ToolError
    assert error.message == "tool broke"
    assert type(error.__cause__) is RuntimeError
    assert error.__cause__.args == ("socket closed",)


@pytest.mark.parametrize(
    "value",
    ["0190a5b2-8f3c-4e2a-9b1d-2c3d4e5f6a7b", "not a uuid", 7, None, "0190a5b2-8f3c-7e2a-9b1d"],
    ids=["version 4", "not a uuid", "number", "null", "cut short"],
)
def test_connection_id_refusals(boundary, value):
    error = raised_by(boundary.connection_id, value)
    assert type(error) is boundary.VelkError
    assert error.code == "VELK_SPEC_400_VALIDATION"
    assert error.message == "connection_id does not match the wire contract"
    assert list(error.details.items()) == [("field", "connection_id"), ("category", "Data")]


def test_connection_id_accepts_a_version_7_uuid(boundary):
    assert boundary.connection_id("0190A5B2-8F3C-7E2A-9B1D-2C3D4E5F6A7B") == "0190a5b2-8f3c-7e2a-9b1d-2c3d4e5f6a7b"


def test_field_error_of_json_text_ends_with_the_position(boundary):
    error = raised_by(boundary.field_invalid_json_text, "layout_json", '{"a": }')
    assert error.code == "VELK_SPEC_400_VALIDATION"
    reason = error.details["reason"]
    assert list(error.details) == ["field", "reason"]
    assert error.details["field"] == "layout_json"
    assert error.message == "layout_json is invalid: " + reason
    assert reason.endswith(" at line 1 column 7")


def test_fixed_form_builders(boundary):
    downcast = raised_by(boundary.raise_downcast_error, None, "VelkClient")
    assert (downcast.message, downcast.details) == (
        "Python object downcast failed", {"source": "'None' is not an instance of 'VelkClient'"})
    gandrel = raised_by(boundary.raise_gandrel_boundary_error, "stream closed")
    assert (gandrel.code, gandrel.status, gandrel.message, gandrel.details) == (
        "VELK_SPEC_500_INTERNAL", 500, "stream closed", {"boundary": "gandrel_python"})
    field = raised_by(boundary.raise_invalid_field_error, "version", "version must be exact")
    assert (field.code, field.message, field.details) == (
        "VELK_SPEC_400_VALIDATION", "version must be exact", {"field": "version"})


def test_an_exception_built_on_a_thread_without_the_lock(boundary):
    error = raised_by(boundary.raise_from_worker_thread, "VELK_AGENT_504_TIMEOUT", "too slow")
    assert type(error) is boundary.AgentError
    assert (error.code, error.message, error.details) == ("VELK_AGENT_504_TIMEOUT", "too slow", {})


def test_details_too_deep_for_python_give_the_construction_failure(boundary):
    assert len(repr(raised_by(boundary.raise_deeply_nested, 100).details)) == 200
    error = raised_by(boundary.raise_deeply_nested, 1000)
    assert type(error) is RuntimeError
    assert str(error) == ("failed to construct structured Velk Python error: "
                          "[VELK_SPEC_500_INTERNAL] JSON conversion failed")
