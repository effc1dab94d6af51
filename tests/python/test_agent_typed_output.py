"""The typed output step of a run: the structured output turned into an instance of the output class, and the
structured-decode error of each way it fails. Reached through the boundary probe until the run method calls it."""

import dataclasses
import json

import pydantic
import pytest

STRUCTURED = {"city": "Oslo", "degrees": -3}
OUTPUT_TEXT = '{"city": "Oslo", "degrees": -3}'
DECODE_MESSAGE = "agent '<python>' returned a non-JSON structured response: "


def run_json(structured=STRUCTURED, output=OUTPUT_TEXT):
    run = {"output": output, "iterations": 1, "finish_reason": "model_stopped", "conversation": {"turns": []}}
    if structured is not None:
        run["structured_output"] = structured
    return json.dumps(run)


class Weather(pydantic.BaseModel):
    city: str
    degrees: int


@dataclasses.dataclass
class WeatherRecord:
    city: str
    degrees: int


@pytest.fixture
def decode_error(boundary):
    """(code, message, details, class name) of the error the step raises for the class."""

    def run(output_class, **run_members):
        with pytest.raises(boundary.VelkError) as caught:
            boundary.agent_typed_output(run_json(**run_members), output_class)
        error = caught.value
        return error.code, error.message, error.details, type(error).__name__

    return run


def test_without_structured_output_nothing_is_made(boundary):
    assert boundary.agent_typed_output(run_json(structured=None), Weather) is None
    assert boundary.agent_typed_output(run_json(), None) is None


def test_model_validate_json_receives_the_output_text(boundary):
    received = []

    class Text:
        @classmethod
        def model_validate_json(cls, text):
            received.append(text)
            return ("made", text)

    assert boundary.agent_typed_output(run_json(output="the final text"), Text) == ("made", "the final text")
    assert received == ["the final text"]
    assert boundary.agent_typed_output(run_json(), Weather) == Weather(city="Oslo", degrees=-3)


def test_a_class_without_it_is_called_with_the_members(boundary):
    assert boundary.agent_typed_output(run_json(), WeatherRecord) == WeatherRecord("Oslo", -3)


def test_a_lookup_that_raises_counts_as_no_method(boundary):
    class Meta(type):
        def __getattr__(cls, name):
            raise RuntimeError("lookup refused")

    class Guarded(metaclass=Meta):
        def __init__(self, **members):
            self.members = members

    assert boundary.agent_typed_output(run_json(), Guarded).members == STRUCTURED


def test_a_raising_constructor_is_a_decode_error(decode_error):
    def refuse(**members):
        raise ValueError("bad")

    assert decode_error(refuse) == ("VELK_AGENT_422_STRUCTURED_DECODE", DECODE_MESSAGE + "ValueError: bad",
                                    {"agent": "<python>", "reason": "ValueError: bad"}, "AgentError")


def test_model_validate_json_failure_is_a_decode_error(decode_error):
    code, message, details, _ = decode_error(Weather, output="not json")
    assert code == "VELK_AGENT_422_STRUCTURED_DECODE"
    assert details["reason"].startswith("ValidationError: ") and message == DECODE_MESSAGE + details["reason"]


class Outer:
    class Refusal(Exception):
        pass


class Unprintable(Exception):
    def __str__(self):
        raise RuntimeError("no text")


def raising(exception):
    class Raising:
        def __init__(self, **members):
            raise exception

    return Raising


@pytest.mark.parametrize("exception, reason", [
    (Outer.Refusal("inner"), "Outer.Refusal: inner"),
    (Unprintable(), "Unprintable: <exception str() failed>"),
    (ValueError("lone \ud800 surrogate"),
     "ValueError: lone " + "\ud800".encode("utf-8", "surrogatepass").decode("utf-8", "replace") + " surrogate"),
])
def test_the_detail_is_the_qualified_name_and_text(decode_error, exception, reason):
    assert decode_error(raising(exception))[2] == {"agent": "<python>", "reason": reason}
