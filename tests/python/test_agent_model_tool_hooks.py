"""Python hooks at the model and tool points of a native run (through the boundary
probe's `HookedAgent`): what each callback receives, what it may return, and the
failures a return value or a raised exception gives."""

import pydantic
import pytest

from hook_support import ToolObject, chat_answer, error_of, tool_agent, tool_results, user_messages

RETURN_TYPE = "VELK_AGENT_422_CALLBACK_RETURN_TYPE"
DECODE_PREFIX = "callback returned wrong type: AgentError: agent '<python>' returned a non-JSON structured response: "

SWAPPED = [{"role": "user", "content": [{"type": "text", "text": "swapped"}]}]
ANTHROPIC_BODY = {"model": "claude", "max_tokens": 64, "messages": SWAPPED}


def aborted(boundary, run):
    assert run.finish_reason == boundary.FinishReason.CallbackAborted
    assert run.output == ""
    return error_of(run)


# --- before_model ------------------------------------------------------------------------


def replacing_request(make):
    """A before_model hook returning make(request), where request is the envelope dict
    of the request it was given."""
    def hook(context, request):
        return make(request.model_dump())
    return hook


def test_before_model_receives_a_private_request_and_none_keeps_it(boundary):
    agent = boundary.HookedAgent([chat_answer("ok")])
    received = []
    agent.add_before_model(lambda context, request: received.append(request))
    run = agent.run("hi")
    assert run.output == "ok"
    (request,) = received
    assert type(request).__name__ == "ProviderRequest"
    assert agent.requests() == [request.model_dump()]
    assert user_messages(agent.requests()[0]) == ["hi"]


@pytest.mark.parametrize(
    "make",
    [
        pytest.param(lambda request: request, id="the envelope dict"),
        pytest.param(lambda request: {"body": request["body"], "provider": request["provider"]}, id="body first"),
        pytest.param(lambda request: {**request, "note": "ignored"}, id="a further member"),
        pytest.param(lambda request: [request["provider"], request["body"]], id="a two-item list"),
    ],
)
def test_before_model_accepts_every_envelope_form(boundary, make):
    def edit(request):
        request["body"]["messages"][-1]["content"] = "edited"
        return make(request)
    agent = boundary.HookedAgent([chat_answer("ok")])
    agent.add_before_model(replacing_request(edit))
    assert agent.run("hi").output == "ok"
    assert user_messages(agent.requests()[0]) == ["edited"]


def test_returning_the_request_object_sends_an_equal_copy(boundary):
    agent = boundary.HookedAgent([chat_answer("ok")])
    given = []
    agent.add_before_model(lambda context, request: given.append(request) or request)
    agent.run("hi")
    assert agent.requests() == [given[0].model_dump()]


def test_before_model_may_return_a_request_of_another_dialect(boundary):
    agent = boundary.HookedAgent([chat_answer("ok")])
    agent.add_before_model(lambda context, request: {"provider": "anthropic_message", "body": ANTHROPIC_BODY})
    agent.run("hi")
    (sent,) = agent.requests()
    assert sent["provider"] == "anthropic_message"
    assert sent["body"]["messages"] == SWAPPED


@pytest.mark.parametrize(
    "make, reason",
    [
        (lambda request: {"body": request["body"]}, "missing field `provider`"),
        (lambda request: {"provider": "open_ai_speech", "body": request["body"]},
         "unknown variant `open_ai_speech`, expected one of `open_ai_chat_completion`, `open_ai_responses`, "
         "`open_ai_embeddings`, `anthropic_message`, `gemini_generate_content`, `google_batch_embed`, "
         "`vertex_predict`, `kuv_system_one`, `raw_v1`"),
        (lambda request: [request["provider"]], "invalid length 1, expected adjacently tagged enum ProviderRequest"),
        (lambda request: [request["provider"], request["body"], 3], "invalid length 3"),
        (lambda request: "text", 'invalid type: string "text", expected adjacently tagged enum ProviderRequest'),
    ],
    ids=["no provider", "unknown kind", "one item", "three items", "a str"],
)
def test_before_model_refuses_what_is_not_a_request_envelope(boundary, make, reason):
    agent = boundary.HookedAgent([chat_answer("ok")])
    agent.add_before_model(replacing_request(make))
    run = agent.run("hi")
    code, message, details = aborted(boundary, run)
    assert code == RETURN_TYPE
    assert message.startswith(DECODE_PREFIX + reason)
    assert details == {"source": message[len("callback returned wrong type: "):]}
    assert agent.requests() == []
    assert run.iterations == 1


def test_hooks_of_one_point_chain_and_a_later_failure_drops_the_replacement(boundary):
    agent = boundary.HookedAgent([chat_answer("ok")])
    seen = []

    def second(context, request):
        envelope = request.model_dump()
        envelope["body"]["messages"][-1]["content"] = "second"
        return envelope

    def third(context, request):
        seen.append(user_messages(request.model_dump()))
        raise ValueError("no")

    agent.add_before_model(lambda context, request: None)
    agent.add_before_model(second)
    agent.add_before_model(third)
    run = agent.run("hi")
    assert seen == [["second"]]
    assert aborted(boundary, run)[0] == "VELK_AGENT_422_VALIDATION"
    assert agent.requests() == []


# --- after_model -------------------------------------------------------------------------


def test_after_model_replaces_the_answer_with_a_text_response(boundary):
    agent = boundary.HookedAgent([chat_answer("original")])
    received = []

    def hook(context, response):
        received.append(response)
        return type(response).text("replaced")

    agent.add_after_model(hook)
    run = agent.run("hi")
    assert run.output == "replaced"
    assert received[0].model_dump()["choices"][0]["message"]["content"] == "original"
    assert run.conversation["turns"][-1]["message"]["content"] == "replaced"


def test_after_model_reads_a_returned_dict_as_a_response(boundary):
    agent = boundary.HookedAgent([chat_answer("original")])
    agent.add_after_model(lambda context, response: chat_answer("from a dict"))
    run = agent.run("hi")
    assert run.output == "from a dict"
    assert (run.tokens_in, run.tokens_out) == (5, 7)


def test_after_model_refuses_a_value_without_json_form(boundary):
    agent = boundary.HookedAgent([chat_answer("original")])
    agent.add_after_model(lambda context, response: {"n": 2 ** 70})
    run = agent.run("hi")
    code, message, details = aborted(boundary, run)
    assert code == RETURN_TYPE
    assert message.startswith("callback returned wrong type: OverflowError: ")
    assert details["source"].startswith("OverflowError: ")
    assert not any(turn["type"] == "assistant" for turn in run.conversation["turns"])


# --- before_tool and after_tool ----------------------------------------------------------


def test_before_tool_gets_a_fresh_copy_and_none_keeps_the_arguments(boundary):
    agent, tool = tool_agent(boundary, arguments={"q": "x"})
    received = []

    def hook(context, tool_name, arguments):
        received.append((tool_name, dict(arguments)))
        arguments["q"] = "changed in place"

    agent.add_before_tool(hook)
    agent.run("hi")
    assert received == [("lookup", {"q": "x"})]
    assert tool.received == [{"q": "x"}]


class Query(pydantic.BaseModel):
    q: str
    limit: int = 3


class NoJson:
    def __str__(self):
        return "plain text"


@pytest.mark.parametrize(
    "returned, reaches_tool",
    [
        ({"q": "y"}, {"q": "y"}),
        ("just text", ("just text",)),
        (Query(q="z"), {"q": "z", "limit": 3}),
        (NoJson(), ("plain text",)),
    ],
)
def test_before_tool_replaces_the_arguments_with_the_json_of_the_return(boundary, returned, reaches_tool):
    agent, tool = tool_agent(boundary)
    agent.add_before_tool(lambda context, tool_name, arguments: returned)
    agent.run("hi")
    expected = reaches_tool[0] if isinstance(reaches_tool, tuple) else reaches_tool
    assert tool.received == [expected]


def test_returning_the_changed_arguments_applies_the_change(boundary):
    agent, tool = tool_agent(boundary, arguments={"q": "x"})

    def hook(context, tool_name, arguments):
        arguments["q"] = "changed"
        return arguments

    agent.add_before_tool(hook)
    agent.run("hi")
    assert tool.received == [{"q": "changed"}]


def test_a_before_tool_failure_skips_the_tool_and_the_run_goes_on(boundary):
    agent, tool = tool_agent(boundary)
    after = []
    agent.add_before_tool(lambda context, tool_name, arguments: 2 ** 70)
    agent.add_after_tool(lambda *args: after.append(args))
    run = agent.run("hi")
    assert run.output == "done"
    assert tool.received == [] and after == []
    (result,) = tool_results(run)
    assert result["ok"] is False
    assert result["content"]["code"] == RETURN_TYPE
    assert result["content"]["error"].startswith(f"[{RETURN_TYPE}] callback returned wrong type: OverflowError: ")


def test_after_tool_sees_the_output_and_may_replace_it(boundary):
    agent, tool = tool_agent(boundary, tool=ToolObject(result={"found": 1}))
    received = []

    def hook(context, tool_name, result):
        received.append((tool_name, result))
        return {"found": 2}

    agent.add_after_tool(hook)
    run = agent.run("hi")
    assert received == [("lookup", {"found": 1})]
    (result,) = tool_results(run)
    assert (result["ok"], result["content"]) == (True, {"found": 2})


def test_after_tool_of_a_failed_call_gets_error_and_code_and_may_turn_it_into_an_output(boundary):
    agent, tool = tool_agent(boundary, tool=ToolObject(fails=True))
    received = []
    agent.add_after_tool(lambda context, tool_name, result: received.append(result) or "recovered")
    run = agent.run("hi")
    (failure,) = received
    assert list(failure) == ["error", "code"]
    assert failure == {
        "error": "tool invocation failed during execution: RuntimeError: lookup is down",
        "code": "DRUNE_TOOL_500_CALL",
    }
    (result,) = tool_results(run)
    assert (result["ok"], result["content"]) == (True, "recovered")


def test_after_tool_keeping_a_failure_leaves_the_tool_error(boundary):
    agent, _ = tool_agent(boundary, tool=ToolObject(fails=True))
    agent.add_after_tool(lambda context, tool_name, result: None)
    (result,) = tool_results(agent.run("hi"))
    assert result["ok"] is False
    assert result["content"]["code"] == "DRUNE_TOOL_500_CALL"


# --- raised exceptions and objects that are not callable ---------------------------------


class CodedError(Exception):
    def __init__(self, code, message, details=None):
        super().__init__(message)
        self.code = code
        self.message = message
        if details is not None:
            self.details = details


def raising(exception):
    def hook(*args):
        raise exception
    return hook


@pytest.mark.parametrize(
    "exception, expected",
    [
        (
            ValueError("boom"),
            ("VELK_AGENT_422_VALIDATION", "ValueError: boom",
             {"python_exception": "ValueError", "detail": "ValueError: boom"}),
        ),
        (
            CodedError("VELK_AGENT_499_CALLBACK_ABORTED", "stopped by policy", {"rule": 7}),
            ("VELK_AGENT_499_CALLBACK_ABORTED", "stopped by policy", {"rule": 7}),
        ),
        (
            Exception("VELK_AGENT_499_CALLBACK_ABORTED", "from args"),
            ("VELK_AGENT_499_CALLBACK_ABORTED", "from args", None),
        ),
        (
            CodedError("NOT_A_CODE", "unknown"),
            ("VELK_AGENT_422_VALIDATION", "unknown", {"python_error_code": "NOT_A_CODE"}),
        ),
    ],
)
@pytest.mark.parametrize("point", ["before_model", "after_model"])
def test_a_raised_exception_aborts_the_run_with_the_error_it_stands_for(boundary, point, exception, expected):
    agent = boundary.HookedAgent([chat_answer("ok")])
    getattr(agent, "add_" + point)(raising(exception))
    code, message, details = aborted(boundary, agent.run("hi"))
    assert (code, message) == expected[:2]
    if expected[2] is not None:
        assert details == expected[2]


@pytest.mark.parametrize("point", ["before_tool", "after_tool"])
def test_a_raised_exception_at_a_tool_point_fails_that_call_only(boundary, point):
    agent, _ = tool_agent(boundary)
    getattr(agent, "add_" + point)(raising(ValueError("boom")))
    run = agent.run("hi")
    assert run.output == "done"
    (result,) = tool_results(run)
    assert (result["ok"], result["content"]) == (
        False, {"code": "VELK_AGENT_422_VALIDATION", "error": "[VELK_AGENT_422_VALIDATION] ValueError: boom"})


def test_an_object_that_is_not_callable_fails_when_its_hook_fires(boundary):
    agent, tool = tool_agent(boundary)
    agent.add_after_tool(42)
    run = agent.run("hi")
    assert run.output == "done" and len(tool.received) == 1
    (result,) = tool_results(run)
    assert result["content"] == {
        "code": "VELK_AGENT_422_INVALID_ARGUMENT",
        "error": "[VELK_AGENT_422_INVALID_ARGUMENT] invalid argument 'callback': agent callback must be callable",
    }


def test_a_panic_inside_a_hook_ends_the_run_with_callback_panic(boundary):
    agent = boundary.HookedAgent([chat_answer("ok")])
    agent.add_before_model(lambda context, request: boundary.raise_native_failure("no such family"))
    with pytest.raises(boundary.AgentError) as raised:
        agent.run("hi")
    payload = "the family is unknown or raised nothing: no such family"
    assert (raised.value.code, raised.value.message, raised.value.details) == (
        "VELK_AGENT_500_CALLBACK_PANIC",
        "callback 'before_model' panicked: " + payload,
        {"hook": "before_model", "payload": payload},
    )
    assert agent.requests() == []
