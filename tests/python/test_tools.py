"""Python tools: the registry and its per-thread scopes, tool objects, the call of a
Python tool and `_ToolInvoker`.

The process-wide registry only grows and lives as long as the process, so every test
takes names of its own. Lookups of that registry (what the Agent card projection
resolves tool names with) and invokers are native-only entries: the boundary probe
exposes them, together with its own copy of the tool module as `boundary.tool`, whose
registrations its lookups see."""

import collections
import threading
import time
import uuid
import weakref

import pytest

from velk._velk import tool as native_tool


def fresh(stem="tool"):
    return f"{stem}-{uuid.uuid4().hex[:12]}"


def returning(value):
    return lambda *args, **kwargs: value


class Recorder:
    """A callable that records how it was called and returns a fixed value."""

    def __init__(self, result=None):
        self.calls = []
        self.result = result

    def __call__(self, *args, **kwargs):
        self.calls.append((args, kwargs))
        return self.result


class ToolObject:
    def __init__(self, fn, name="echo", description="Echoes.", input_schema=None, output_schema=None):
        self.name = name
        self.description = description
        self.input_schema = {"type": "object"} if input_schema is None else input_schema
        self.output_schema = output_schema
        self.fn = fn


# --- the registry functions ----------------------------------------------------------------


@pytest.mark.parametrize(
    "function, signature, sentence",
    [
        (
            "_register_tool",
            "(name, description, input_schema, output_schema, callable)",
            "Register a Python callable in the active runtime-local tool registry.",
        ),
        ("_push_tool_registry_scope", "()", "Push a fresh Python tool registry scope."),
        ("_pop_tool_registry_scope", "()", "Pop the current Python tool registry scope."),
    ],
)
def test_registry_functions_carry_their_signatures_and_docstrings(function, signature, sentence):
    entry = getattr(native_tool, function)
    assert entry.__text_signature__ == signature
    assert entry.__doc__ == sentence


def test_a_taken_name_is_refused_and_the_first_registration_stays(boundary):
    name = fresh("search")
    first, second = Recorder("first"), Recorder("second")
    assert boundary.tool._register_tool(name, "Searches.", {"type": "object"}, None, first) is None
    with pytest.raises(boundary.ToolError) as raised:
        boundary.tool._register_tool(name, "Searches again.", {}, None, second)
    error = raised.value
    assert (error.code, error.status, error.details) == ("VELK_TOOL_409_NAME_TAKEN", 409, {"tool": name})
    assert error.message == f"tool name `{name}` is already registered"
    assert boundary.registered_tool(name)({"q": "x"}) == "first"
    assert first.calls == [((), {"q": "x"})] and second.calls == []
    assert boundary.registered_tool_declaration(name) == [name, "Searches.", {"type": "object"}, None]


def test_the_velk_module_registers_process_wide_and_refuses_a_taken_name():
    name = fresh("search")
    native_tool._register_tool(name, "Searches.", {}, None, returning(1))
    with pytest.raises(native_tool.ToolError) as raised:
        native_tool._register_tool(name=name, description="", input_schema={}, output_schema=None, callable=print)
    assert raised.value.code == "VELK_TOOL_409_NAME_TAKEN"


def test_names_are_any_text_compared_exactly(boundary):
    stem = fresh("Case")
    # The empty name is taken by this test alone.
    for name in [stem, stem.lower(), stem + " ", ""]:
        boundary.tool._register_tool(name, "", {}, None, returning(name))
    for name in [stem, stem.lower(), stem + " ", ""]:
        assert boundary.registered_tool(name)(None) == name
    assert {stem, stem.lower(), stem + " ", ""} <= set(boundary.registered_tool_names())
    assert boundary.registered_tool(stem.upper()) is None


def test_schemas_are_stored_as_given_and_the_callable_is_not_checked(boundary):
    name = fresh("schemas")
    boundary.tool._register_tool(name, "Lists.", ["a", 1, None], None, 42)
    assert boundary.registered_tool_declaration(name) == [name, "Lists.", ["a", 1, None], None]
    # Calling a non-callable is the tool's failure, raised as the tool error.
    with pytest.raises(boundary.ToolError) as raised:
        boundary.registered_tool(name)(None)
    assert raised.value.code == "VELK_TOOL_500_CALL"
    assert raised.value.details == {"reason": "TypeError: 'int' object is not callable"}


@pytest.mark.parametrize(
    "args, kwargs, message",
    [
        ((1, "", {}, None, print), {}, "argument 'name': 'int' object is not an instance of 'str'"),
        (("n", None, {}, None, print), {}, "argument 'description': 'None' is not an instance of 'str'"),
        (("n", "", {}, None), {}, "_register_tool() missing 1 required positional argument: 'callable'"),
        (("n", "", {}, None, print, 6), {}, "_register_tool() takes 5 positional arguments but 6 were given"),
        (("n", "", {}, None, print), {"extra": 1}, "_register_tool() got an unexpected keyword argument 'extra'"),
    ],
)
def test_register_argument_errors(args, kwargs, message):
    with pytest.raises(TypeError) as raised:
        native_tool._register_tool(*args, **kwargs)
    assert str(raised.value) == message


def test_a_schema_without_a_json_form_registers_nothing(boundary):
    name = fresh("overflow")
    with pytest.raises(boundary.AgentError) as raised:
        boundary.tool._register_tool(name, "", {"maximum": 2**70}, None, print)
    error = raised.value
    assert error.code == "VELK_AGENT_422_VALIDATION"
    assert error.details["python_exception"] == "OverflowError"
    assert boundary.registered_tool(name) is None
    boundary.tool._register_tool(name, "", {}, None, returning("ok"))
    assert boundary.registered_tool(name)(None) == "ok"


# --- registry scopes -----------------------------------------------------------------------


def test_a_scope_accepts_a_name_the_process_registry_has_and_is_never_looked_up(boundary):
    name = fresh("search")
    boundary.tool._register_tool(name, "", {}, None, returning("process"))
    boundary.tool._push_tool_registry_scope()
    try:
        boundary.tool._register_tool(name, "", {}, None, returning("scoped"))
        scoped_only = fresh("scoped")
        boundary.tool._register_tool(scoped_only, "", {}, None, returning("scoped"))
        assert boundary.registered_tool(name)(None) == "process"
        assert boundary.registered_tool(scoped_only) is None
        assert scoped_only not in boundary.registered_tool_names()
    finally:
        boundary.tool._pop_tool_registry_scope()
    with pytest.raises(boundary.ToolError):
        boundary.tool._register_tool(name, "", {}, None, returning("again"))


def test_nested_scopes_pop_innermost_first_and_popping_an_empty_stack_does_nothing(boundary):
    tool = boundary.tool
    in_first, in_second = fresh("first"), fresh("second")
    tool._push_tool_registry_scope()
    tool._register_tool(in_first, "", {}, None, print)
    tool._push_tool_registry_scope()
    tool._register_tool(in_second, "", {}, None, print)
    tool._pop_tool_registry_scope()
    # Back in the first scope: it has in_first, and in_second went with the second.
    tool._register_tool(in_second, "", {}, None, print)
    with pytest.raises(boundary.ToolError):
        tool._register_tool(in_first, "", {}, None, print)
    assert tool._pop_tool_registry_scope() is None
    assert tool._pop_tool_registry_scope() is None
    assert tool._pop_tool_registry_scope() is None
    # The stack is empty: registrations are process-wide again.
    tool._register_tool(in_first, "", {}, None, returning("process"))
    assert boundary.registered_tool(in_first)(None) == "process"
    assert boundary.registered_tool(in_second) is None


def test_scopes_belong_to_the_thread_that_pushed_them(boundary):
    tool = boundary.tool
    from_other_thread, in_other_scope = fresh("other"), fresh("other-scope")
    failures = []

    def other_thread():
        try:
            tool._register_tool(from_other_thread, "", {}, None, returning("other"))
            tool._push_tool_registry_scope()
            tool._register_tool(in_other_scope, "", {}, None, print)
            # Left pushed: the scope goes with the thread.
        except BaseException as error:  # reported to the test's own thread
            failures.append(error)

    tool._push_tool_registry_scope()
    try:
        thread = threading.Thread(target=other_thread)
        thread.start()
        thread.join()
        assert failures == []
        assert boundary.registered_tool(from_other_thread)(None) == "other"
        # Neither this thread's scope nor the other thread's captured the other's name.
        tool._register_tool(in_other_scope, "", {}, None, print)
    finally:
        tool._pop_tool_registry_scope()
    assert boundary.registered_tool(in_other_scope) is None


def test_many_threads_register_at_once(boundary):
    names = [fresh("parallel") for _ in range(64)]
    shared = fresh("contested")
    outcomes = []
    barrier = threading.Barrier(8)

    def register(chunk):
        barrier.wait()
        for name in chunk:
            boundary.tool._register_tool(name, "", {}, None, returning(name))
        try:
            boundary.tool._register_tool(shared, "", {}, None, print)
            outcomes.append("won")
        except boundary.ToolError:
            outcomes.append("refused")

    threads = [threading.Thread(target=register, args=(names[i::8],)) for i in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert sorted(outcomes) == ["refused"] * 7 + ["won"]
    assert set(names) <= set(boundary.registered_tool_names())
    assert boundary.registered_tool(names[5])(None) == names[5]


def test_popping_a_scope_releases_its_callables_at_once(boundary):
    callable_object = Recorder()
    watched = weakref.ref(callable_object)
    boundary.tool._push_tool_registry_scope()
    boundary.tool._register_tool(fresh("released"), "", {}, None, callable_object)
    del callable_object
    assert watched() is not None
    boundary.tool._pop_tool_registry_scope()
    assert watched() is None


def test_scopes_left_on_an_ended_thread_are_released_with_it(boundary):
    callable_object = Recorder()
    watched = weakref.ref(callable_object)

    def leave_a_scope_pushed():
        boundary.tool._push_tool_registry_scope()
        boundary.tool._register_tool(fresh("left"), "", {}, None, callable_object)

    thread = threading.Thread(target=leave_a_scope_pushed)
    thread.start()
    thread.join()
    del callable_object
    # The thread's stack goes after it has let go of the interpreter lock, so the
    # callable is released at a later entry into native code.
    deadline = time.monotonic() + 5
    while watched() is not None and time.monotonic() < deadline:
        boundary.registered_tool_names()
        time.sleep(0.01)
    assert watched() is None


# --- tool objects ----------------------------------------------------------------------------


def test_a_tool_object_is_read_with_its_schemas_as_given(boundary):
    tool = ToolObject(print, name="lookup", description="Looks up.", input_schema=["q"], output_schema=None)
    assert boundary.tool_declaration(tool) == ["lookup", "Looks up.", ["q"], None]


class CountingReads:
    def __init__(self, **attributes):
        self.reads = []
        self.attributes = attributes

    def __getattr__(self, name):
        self.reads.append(name)
        if name in self.attributes:
            return self.attributes[name]
        raise AttributeError(f"'CountingReads' object has no attribute '{name}'")


@pytest.mark.parametrize(
    "attributes, message, reads",
    [
        (
            {"name": 7, "fn": print},
            "TypeError: 'int' object is not an instance of 'str'",
            ["name"],
        ),
        (
            {"name": "n", "input_schema": {}, "fn": print},
            "AttributeError: 'CountingReads' object has no attribute 'description'",
            ["name", "description"],
        ),
        (
            {"name": "n", "description": "d", "input_schema": {}, "output_schema": None},
            "AttributeError: 'CountingReads' object has no attribute 'fn'",
            ["name", "description", "input_schema", "output_schema", "fn"],
        ),
    ],
)
def test_a_faulty_tool_object_stops_at_its_first_fault(boundary, attributes, message, reads):
    tool = CountingReads(**attributes)
    with pytest.raises(boundary.ToolError) as raised:
        boundary.tool_declaration(tool)
    error = raised.value
    assert (error.code, error.message, error.details) == (
        "VELK_TOOL_400_INVALID_SCHEMA",
        message,
        {"boundary": "drune_tool_python"},
    )
    assert tool.reads == reads


def test_a_tool_object_schema_without_a_json_form_is_its_converted_exception(boundary):
    tool = CountingReads(name="n", description="d", input_schema={"big": 2**64}, fn=print)
    with pytest.raises(boundary.AgentError) as raised:
        boundary.tool_declaration(tool)
    assert raised.value.code == "VELK_AGENT_422_VALIDATION"
    assert raised.value.details["python_exception"] == "OverflowError"
    assert tool.reads == ["name", "description", "input_schema"]


# --- the call of a Python tool --------------------------------------------------------------


@pytest.mark.parametrize(
    "arguments, args, kwargs",
    [
        ({"q": "x", "n": 2}, (), {"q": "x", "n": 2}),
        (["x"], (["x"],), {}),
        ({}, (), {}),
        ("text", ("text",), {}),
        (None, (None,), {}),
        (3.5, (3.5,), {}),
        (True, (True,), {}),
        ({"nested": {"a": [1, None]}}, (), {"nested": {"a": [1, None]}}),
    ],
)
def test_an_object_becomes_keyword_arguments_and_anything_else_one_positional(boundary, arguments, args, kwargs):
    recorder = Recorder("done")
    assert boundary.call_python_tool(ToolObject(recorder), arguments) == {"result": "done"}
    assert recorder.calls == [(args, kwargs)]


def test_keyword_arguments_keep_the_object_order(boundary):
    seen = []
    tool = ToolObject(lambda **kwargs: seen.append(list(kwargs)))
    boundary.call_python_tool(tool, {"z": 1, "a": 2, "m": 3})
    assert seen == [["z", "a", "m"]]


class Dumps:
    def model_dump(self):
        return {"kind": "dumped", "items": (1, 2)}


class Plain:
    def __str__(self):
        return "plain text"


@pytest.mark.parametrize(
    "returned, result",
    [
        (None, None),
        ((1, "two", None), [1, "two", None]),
        (Dumps(), {"kind": "dumped", "items": [1, 2]}),
        (Plain(), "plain text"),
        (b"\x00\xff", [0, 255]),
        (float("nan"), None),
        ({1: "a"}, {"1": "a"}),
    ],
)
def test_the_result_is_the_json_value_of_what_the_callable_returns(boundary, returned, result):
    assert boundary.call_python_tool(ToolObject(returning(returned)), {}) == {"result": result}


def raise_value_error(**kwargs):
    raise ValueError("bad")


class NoText:
    def __str__(self):
        raise RuntimeError("no text")


def test_a_raising_callable_is_a_failed_call(boundary):
    outcome = boundary.call_python_tool(ToolObject(raise_value_error), {"q": 1})
    assert outcome == {
        "code": "DRUNE_TOOL_500_CALL",
        "text": "tool invocation failed during execution: ValueError: bad",
    }


@pytest.mark.parametrize(
    "returned, reason",
    [
        (2**63, "OverflowError: "),
        ([NoText()], "RuntimeError: no text"),
    ],
)
def test_a_result_without_a_json_form_is_invalid_output(boundary, returned, reason):
    outcome = boundary.call_python_tool(ToolObject(returning(returned)), {})
    assert outcome["code"] == "DRUNE_TOOL_500_OUTPUT"
    assert outcome["text"].startswith("tool output could not be serialized to JSON: " + reason)


def nested_list(levels):
    value = []
    for _ in range(levels - 1):
        value = [value]
    return value


def depth_of(value):
    depth = 0
    while isinstance(value, list):
        depth += 1
        value = value[0] if value else None
    return depth


def test_values_at_the_depth_bound_pass_both_ways(boundary):
    received = []

    def echo(value):
        received.append(depth_of(value))
        return value

    # [] wrapped in 127 arrays: 128 levels, the most a value may have.
    outcome = boundary.call_python_tool(ToolObject(echo), [], nesting=127)
    assert received == [128]
    assert depth_of(outcome["result"]) == 128


def test_values_past_the_depth_bound_fail_without_overflowing(boundary):
    recorder = Recorder()
    positional = boundary.call_python_tool(ToolObject(recorder), [], nesting=128)
    assert positional == {
        "code": "DRUNE_TOOL_422_INPUT",
        "text": "tool invocation input did not match the declared input schema: "
        "JSON conversion failed: JSON value nested deeper than 128 levels",
    }
    member = boundary.call_python_tool(ToolObject(recorder), [], nesting=128, member="deep")
    assert member == {
        "code": "DRUNE_TOOL_500_CALL",
        "text": "tool invocation failed during execution: "
        "JSON conversion failed: JSON value nested deeper than 128 levels",
    }
    assert recorder.calls == []
    too_deep = boundary.call_python_tool(ToolObject(returning(nested_list(129))), {})
    assert too_deep == {
        "code": "DRUNE_TOOL_500_OUTPUT",
        "text": "tool output could not be serialized to JSON: "
        "JSON conversion failed: Python value nested deeper than 128 levels",
    }


# --- _ToolInvoker ----------------------------------------------------------------------------


def test_the_invoker_class_is_native_only(boundary):
    invoker = boundary.tool_invoker(ToolObject(print))
    invoker_class = type(invoker)
    assert (invoker_class.__name__, invoker_class.__module__) == ("_ToolInvoker", "velk._velk.tool")
    with pytest.raises(TypeError):
        invoker_class()
    assert not hasattr(native_tool, "_ToolInvoker")
    assert "_ToolInvoker" not in native_tool.__all__


@pytest.mark.parametrize(
    "call, args, kwargs",
    [
        (lambda invoker: invoker(None), (), {}),
        (lambda invoker: invoker({"q": "x", "n": 2}), (), {"q": "x", "n": 2}),
        (lambda invoker: invoker(kwargs={"q": "x"}), (), {"q": "x"}),
        (lambda invoker: invoker(collections.OrderedDict(b=1, a=2)), (), {"b": 1, "a": 2}),
    ],
)
def test_the_invoker_passes_a_json_object(boundary, call, args, kwargs):
    recorder = Recorder({"answer": [1, 2.5, "x", None]})
    assert call(boundary.tool_invoker(ToolObject(recorder))) == {"answer": [1, 2.5, "x", None]}
    assert recorder.calls == [(args, kwargs)]


@pytest.mark.parametrize(
    "args, kwargs, message",
    [
        ((["q"],), {}, "argument 'kwargs': 'list' object is not an instance of 'dict'"),
        ((), {}, "_ToolInvoker.__call__() missing 1 required positional argument: 'kwargs'"),
        (({}, {}), {}, "_ToolInvoker.__call__() takes 1 positional arguments but 2 were given"),
        ((), {"arguments": {}}, "_ToolInvoker.__call__() got an unexpected keyword argument 'arguments'"),
    ],
)
def test_invoker_argument_errors(boundary, args, kwargs, message):
    recorder = Recorder()
    with pytest.raises(TypeError) as raised:
        boundary.tool_invoker(ToolObject(recorder))(*args, **kwargs)
    assert str(raised.value) == message
    assert recorder.calls == []


def test_invoker_kwargs_without_a_json_form_raise_the_converted_exception(boundary):
    recorder = Recorder()
    with pytest.raises(boundary.AgentError) as raised:
        boundary.tool_invoker(ToolObject(recorder))({"big": 2**64})
    assert raised.value.code == "VELK_AGENT_422_VALIDATION"
    assert raised.value.details["python_exception"] == "OverflowError"
    assert recorder.calls == []


def test_a_failing_tool_raises_its_tool_error(boundary):
    with pytest.raises(boundary.ToolError) as raised:
        boundary.tool_invoker(ToolObject(raise_value_error))({"q": 1})
    error = raised.value
    assert (error.code, error.status, error.details) == ("VELK_TOOL_500_CALL", 500, {"reason": "ValueError: bad"})
    assert error.message == "tool invocation failed during execution: ValueError: bad"


def test_the_invoker_releases_the_interpreter_lock_while_it_waits(boundary):
    started, release = threading.Event(), threading.Event()
    results = []

    def slow(**kwargs):
        started.set()
        release.wait(5)
        return "slow done"

    caller = threading.Thread(target=lambda: results.append(boundary.tool_invoker(ToolObject(slow))(None)))
    caller.start()
    # The tool runs on the blocking pool, which needs the lock the caller gave up.
    assert started.wait(5)
    release.set()
    caller.join(5)
    assert results == ["slow done"]


def test_an_invoker_called_from_a_running_tool_runs(boundary):
    # Tools run on the blocking pool, not on the runtime's workers, so a tool
    # may block on another native call.
    inner = boundary.tool_invoker(ToolObject(returning("inner")))

    def outer(**kwargs):
        return "outer saw " + inner(None)

    assert boundary.tool_invoker(ToolObject(outer))(None) == "outer saw inner"
    assert inner(None) == "inner"


def test_dropping_an_invoker_releases_its_callable_at_once(boundary):
    callable_object = Recorder()
    watched = weakref.ref(callable_object)
    invoker = boundary.tool_invoker(ToolObject(callable_object))
    del callable_object
    invoker(None)
    assert watched() is not None
    del invoker
    assert watched() is None
