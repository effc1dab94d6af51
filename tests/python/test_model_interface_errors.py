"""How the card layer turns what interface code raises or hands over into
structured errors: raised exceptions keep the twelve interface codes, JSON
errors and non-dict objects become their boundary failures."""

import pytest

INTERFACE_CODES = [
    "VELK_DATA_400_VALIDATION",
    "VELK_MODEL_400_UNKNOWN_MODEL_TYPE",
    "VELK_MODEL_400_VALIDATION",
    "VELK_MODEL_400_MISSING_SIGNATURE",
    "VELK_MODEL_400_DTYPE_NORMALIZE_FAILED",
    "VELK_MODEL_400_SHAPE_INVALID",
    "VELK_MODEL_400_HF_REVISION_INVALID",
    "VELK_MODEL_400_HF_TASK_MISSING",
    "VELK_MODEL_400_CUSTOM_LOADER_INVALID",
    "VELK_MODEL_501_SERIALIZER_UNAVAILABLE",
    "VELK_PROMPT_422_INVALID_OUTPUT_SCHEMA",
    "VELK_PROMPT_422_PYDANTIC_REQUIRED",
]


def raising(exception):
    def call():
        raise exception

    return call


def coded(boundary, code, message="shape is wrong", details=None, cls=None):
    # The probe's own exception classes are the ones its mapping knows.
    error = (cls or boundary.VelkError)(message)
    error.code = code
    error.message = message
    error.details = details
    return error


def mapped(boundary, exception):
    with pytest.raises(boundary.VelkError) as caught:
        boundary.model_interface_error(raising(exception))
    error = caught.value
    return error.code, error.message, error.details


@pytest.mark.parametrize("code", INTERFACE_CODES)
def test_interface_codes_survive_with_message_and_details(boundary, code):
    exception = coded(boundary, code, "kept message", {"axis": 1, "dims": [2, 3]})
    assert mapped(boundary, exception) == (code, "kept message", {"axis": 1, "dims": [2, 3]})


@pytest.mark.parametrize("code", ["velk_model_400_shape_invalid", "VELK_MODEL_400_SHAPE_INVALID ",
                                  "VELK_SPEC_400_VALIDATION", None])
def test_other_codes_are_the_boundary_failure(boundary, code):
    exception = coded(boundary, code, "kept message")
    text = f"VelkError: {exception}"
    assert mapped(boundary, exception) == ("VELK_SPEC_500_INTERNAL", "Python boundary failed", {"source": text})
    assert boundary.model_interface_error_text(raising(exception)) == "Python error: " + text


def test_exception_without_code_attribute_is_the_boundary_failure(boundary):
    assert mapped(boundary, boundary.VelkError("plain"))[2] == {"source": "VelkError: plain"}


def test_message_that_is_no_text_becomes_the_exception_text(boundary):
    exception = coded(boundary, "VELK_MODEL_400_SHAPE_INVALID", "ignored")
    exception.message = 42
    assert mapped(boundary, exception)[:2] == ("VELK_MODEL_400_SHAPE_INVALID", "VelkError: ignored")


@pytest.mark.parametrize("details, expected", [(2**70, {}), ({"n": 2**70}, {}), ([1, "a"], [1, "a"]), ("text", "text")])
def test_details_convert_or_become_null(boundary, details, expected):
    exception = coded(boundary, "VELK_MODEL_400_VALIDATION", "m", details)
    assert mapped(boundary, exception)[2] == expected


def test_subclasses_of_velk_error_count(boundary):
    exception = coded(boundary, "VELK_MODEL_400_VALIDATION", "from an agent", cls=boundary.AgentError)
    assert mapped(boundary, exception)[:2] == ("VELK_MODEL_400_VALIDATION", "from an agent")


def test_other_exceptions_carry_their_text(boundary):
    assert mapped(boundary, KeyError("k")) == (
        "VELK_SPEC_500_INTERNAL", "Python boundary failed", {"source": "KeyError: 'k'"})


def test_exception_whose_str_raises(boundary):
    class Broken(Exception):
        def __str__(self):
            raise RuntimeError("no text")

    assert mapped(boundary, Broken())[2] == {
        "source": "test_exception_whose_str_raises.<locals>.Broken: <exception str() failed>"}


def test_json_errors_name_their_position(boundary):
    text = boundary.model_json_error_text('{"a": 1,\n  oops}')
    assert text.startswith("JSON error: ") and text.endswith(" at line 2 column 3")
    with pytest.raises(boundary.VelkError) as caught:
        boundary.model_raise_json_error("[1,")
    assert (caught.value.code, caught.value.message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")
    assert " at line 1 column " in caught.value.details["source"]


@pytest.mark.parametrize("value, text", [
    ([1], "'list' object is not an instance of 'dict'"),
    (None, "'None' is not an instance of 'dict'"),
])
def test_dict_downcast(boundary, value, text):
    with pytest.raises(boundary.VelkError) as caught:
        boundary.model_raise_dict_downcast(value)
    assert (caught.value.code, caught.value.message, caught.value.details) == (
        "VELK_SPEC_500_INTERNAL", "Python object downcast failed", {"source": text})


def test_optional_str_attr(boundary):
    class Holder:
        text = "yes"
        number = 4

        @property
        def broken(self):
            raise ValueError("no")

    class Sub(str):
        pass

    holder = Holder()
    holder.sub = Sub("derived")
    assert [boundary.model_optional_str_attr(holder, name) for name in ["text", "number", "broken", "missing", "sub"]] \
        == ["yes", None, None, None, "derived"]
