import pytest

import velk._velk as native

ATTRIBUTE_ORDER = ["code", "message", "detail", "details", "remediation", "status", "title", "type"]


@pytest.mark.parametrize(
    "code, expected_class",
    [
        ("VELK_TOOL_500_CALL", "ToolError"),
        ("VELK_SESSION_500_APPEND", "SessionError"),
        ("VELK_AGENT_504_TIMEOUT", "AgentError"),
        ("VELK_AGENT_422_VALIDATION", "AgentError"),
        ("VELK_SPEC_400_VALIDATION", "VelkError"),
        ("VELK_SPEC_500_INTERNAL", "VelkError"),
    ],
)
def test_catalogue_code_chooses_the_class(code, expected_class):
    error = native.build_velk_error(code, "went wrong")
    assert type(error) is getattr(native, expected_class)
    assert error.code == code


def test_class_hierarchy_and_names():
    assert native.VelkError.__bases__ == (Exception,)
    for name, doc in [("AgentError", "Agent Velk error."), ("ToolError", "Tool Velk error."),
                      ("SessionError", "Session Velk error.")]:
        cls = getattr(native, name)
        assert cls.__bases__ == (native.VelkError,)
        assert cls.__module__ == "velk._velk"
        assert cls.__name__ == name
        assert cls.__doc__ == doc
    assert native.VelkError.__doc__ == "Base Python exception for structured Velk errors."


def test_attributes_are_set_in_order_and_describe_the_problem():
    error = native.build_velk_error("VELK_SPEC_400_VALIDATION", "name is empty", {"field": "name"})
    assert type(error) is native.VelkError
    assert list(vars(error)) == ATTRIBUTE_ORDER
    assert error.code == "VELK_SPEC_400_VALIDATION"
    assert error.title == "Validation failed"
    assert error.status == 400 and type(error.status) is int
    assert error.message == error.detail == str(error) == "name is empty"
    assert error.args == ("name is empty",)
    assert error.details == {"field": "name"}
    assert error.type == "https://velk.dev/problems/VELK_SPEC_400_VALIDATION"
    assert isinstance(error.remediation, str) and error.remediation


@pytest.mark.parametrize("details", [None, "absent"])
def test_null_details_become_an_empty_dict(details):
    if details == "absent":
        error = native.build_velk_error("VELK_TOOL_500_CALL", "m")
    else:
        error = native.build_velk_error("VELK_TOOL_500_CALL", "m", details)
    assert error.details == {}


@pytest.mark.parametrize(
    "code",
    ["DRUNE_TOOL_422_INPUT", "DRUNE_AGENT_500_X", "VELK_TOOL_", "VELK_NOT_A_CODE", "velk_spec_400_validation",
     "VELK_STORAGE_400_SHA256_INVALID", ""],
)
def test_unknown_code_falls_back_to_agent_validation(code):
    error = native.build_velk_error(code, "message text", {"dropped": True})
    assert type(error) is native.AgentError
    assert error.code == "VELK_AGENT_422_VALIDATION"
    assert error.message == "message text"
    assert error.details == {"python_error_code": code}


def test_details_keep_their_order_and_json_shapes():
    details = {"z": 1, "a": [True, None, 2.5, "t"], "m": {"inner": -3}, "t": (1, 2), "b": b"AB"}
    error = native.build_velk_error("VELK_SPEC_400_VALIDATION", "m", details)
    assert list(error.details) == ["z", "a", "m", "t", "b"]
    assert error.details == {"z": 1, "a": [True, None, 2.5, "t"], "m": {"inner": -3}, "t": [1, 2], "b": [65, 66]}


def test_details_without_model_dump_become_their_text():
    class Plain:
        def __str__(self):
            return "plain object"

    error = native.build_velk_error("VELK_SPEC_400_VALIDATION", "m", Plain())
    assert error.details == "plain object"


def test_details_through_a_pydantic_model():
    pydantic = pytest.importorskip("pydantic")

    class Where(pydantic.BaseModel):
        field: str
        index: int

    error = native.build_velk_error("VELK_SPEC_400_VALIDATION", "m", Where(field="name", index=2))
    assert error.details == {"field": "name", "index": 2}


def test_details_that_cannot_convert_raise():
    with pytest.raises(OverflowError):
        native.build_velk_error("VELK_SPEC_400_VALIDATION", "m", {"n": 2**63})


@pytest.mark.parametrize(
    "call, message",
    [
        (lambda: native.build_velk_error(), "build_velk_error() missing 2 required positional arguments: "
                                            "'code' and 'message'"),
        (lambda: native.build_velk_error(1, "m"), "argument 'code': 'int' object is not an instance of 'str'"),
        (lambda: native.build_velk_error("c", None), "argument 'message': 'None' is not an instance of 'str'"),
        (lambda: native.build_velk_error("c", "m", None, 4), "build_velk_error() takes from 2 to 3 positional "
                                                              "arguments but 4 were given"),
        (lambda: native.build_velk_error("c", "m", extra=1), "build_velk_error() got an unexpected keyword "
                                                              "argument 'extra'"),
        (lambda: native.build_velk_error("c", code="c", message="m"), "build_velk_error() got multiple values "
                                                                       "for argument 'code'"),
    ],
    ids=["missing", "code type", "message type", "too many", "unexpected keyword", "twice"],
)
def test_argument_errors(call, message):
    with pytest.raises(TypeError) as raised:
        call()
    assert str(raised.value) == message


def test_keyword_arguments_and_the_built_instance_is_returned_not_raised():
    error = native.build_velk_error(code="VELK_SESSION_500_APPEND", message="lost", details={"turn": 3})
    assert type(error) is native.SessionError
    assert error.details == {"turn": 3}
    with pytest.raises(native.VelkError) as raised:
        raise error
    assert raised.value is error


def test_python_round_trip_keeps_code_message_and_details():
    first = native.build_velk_error("VELK_TOOL_500_CALL", "tool broke", {"tool": "search", "n": [1, 2]})
    second = native.build_velk_error(first.code, first.message, first.details)
    assert type(second) is type(first)
    assert {name: getattr(second, name) for name in ATTRIBUTE_ORDER} == {
        name: getattr(first, name) for name in ATTRIBUTE_ORDER
    }
