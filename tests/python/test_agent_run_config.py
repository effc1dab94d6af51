"""RunConfig of velk.agent: construction, read-back, representation, and the copy an agent takes."""

import inspect
import pickle

import pytest

from velk._velk.agent import RunConfig


class Index:
    """An object the interpreter takes as an integer through __index__."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


def limits(config):
    return (config.max_iterations, config.tool_concurrency_cap, config.session_recent_limit, config.timeout_ms)


BUILT = [
    ("no arguments", {}, (10, 8, None, None),
     "RunConfig(max_iterations=10, tool_concurrency_cap=Some(8), session_recent_limit=None, timeout_ms=None)"),
    ("cap None is unset", {"tool_concurrency_cap": None}, (10, None, None, None),
     "RunConfig(max_iterations=10, tool_concurrency_cap=None, session_recent_limit=None, timeout_ms=None)"),
    ("explicit None everywhere optional",
     {"tool_concurrency_cap": None, "session_recent_limit": None, "timeout_ms": None}, (10, None, None, None),
     "RunConfig(max_iterations=10, tool_concurrency_cap=None, session_recent_limit=None, timeout_ms=None)"),
    ("zero everywhere", {"max_iterations": 0, "tool_concurrency_cap": 0, "session_recent_limit": 0, "timeout_ms": 0},
     (0, 0, 0, 0),
     "RunConfig(max_iterations=0, tool_concurrency_cap=Some(0), session_recent_limit=Some(0), timeout_ms=Some(0))"),
    ("timeout 1.5 s", {"timeout_ms": 1500}, (10, 8, None, 1500),
     "RunConfig(max_iterations=10, tool_concurrency_cap=Some(8), session_recent_limit=None, timeout_ms=Some(1500))"),
    ("bool is an integer", {"max_iterations": True}, (1, 8, None, None),
     "RunConfig(max_iterations=1, tool_concurrency_cap=Some(8), session_recent_limit=None, timeout_ms=None)"),
    ("widest values", {"max_iterations": 2**32 - 1, "tool_concurrency_cap": 2**64 - 1,
                       "session_recent_limit": 2**64 - 1, "timeout_ms": 9223372036854},
     (2**32 - 1, 2**64 - 1, 2**64 - 1, 9223372036854),
     "RunConfig(max_iterations=4294967295, tool_concurrency_cap=Some(18446744073709551615), "
     "session_recent_limit=Some(18446744073709551615), timeout_ms=Some(9223372036854))"),
    ("__index__ objects", {"max_iterations": Index(3), "tool_concurrency_cap": Index(2),
                           "session_recent_limit": Index(50), "timeout_ms": Index(7)}, (3, 2, 50, 7),
     "RunConfig(max_iterations=3, tool_concurrency_cap=Some(2), session_recent_limit=Some(50), timeout_ms=Some(7))"),
]


@pytest.mark.parametrize("keywords, expected, text", [case[1:] for case in BUILT], ids=[case[0] for case in BUILT])
def test_construction_reads_back_and_prints(keywords, expected, text):
    config = RunConfig(**keywords)
    assert limits(config) == expected
    assert repr(config) == text
    assert all(type(value) in (int, type(None)) for value in limits(config))


REFUSED = [
    ("positional", (5,), {}, TypeError, "RunConfig.__new__() takes 0 positional arguments but 1 was given"),
    ("unknown keyword", (), {"max_iteration": 5}, TypeError,
     "RunConfig.__new__() got an unexpected keyword argument 'max_iteration'"),
    ("max_iterations str", (), {"max_iterations": "5"}, TypeError,
     "argument 'max_iterations': 'str' object cannot be interpreted as an integer"),
    ("max_iterations float", (), {"max_iterations": 2.0}, TypeError,
     "argument 'max_iterations': 'float' object cannot be interpreted as an integer"),
    ("max_iterations None", (), {"max_iterations": None}, TypeError,
     "argument 'max_iterations': 'NoneType' object cannot be interpreted as an integer"),
    ("max_iterations -1", (), {"max_iterations": -1}, OverflowError, "number too small to fit in target type"),
    ("max_iterations 2**32", (), {"max_iterations": 2**32}, OverflowError, "number too large to fit in target type"),
    ("cap negative", (), {"tool_concurrency_cap": -1}, OverflowError, "can't convert negative int to unsigned"),
    ("cap str", (), {"tool_concurrency_cap": "8"}, TypeError,
     "argument 'tool_concurrency_cap': 'str' object cannot be interpreted as an integer"),
    ("limit 2**64", (), {"session_recent_limit": 2**64}, OverflowError, "int too big to convert"),
    ("limit float", (), {"session_recent_limit": 1.0}, TypeError,
     "argument 'session_recent_limit': 'float' object cannot be interpreted as an integer"),
    ("timeout negative", (), {"timeout_ms": -5}, OverflowError, "can't convert negative int to unsigned"),
    ("timeout str", (), {"timeout_ms": "1500"}, TypeError,
     "argument 'timeout_ms': 'str' object cannot be interpreted as an integer"),
    # The time-out is held in nanoseconds: past about 292 years it does not fit.
    ("timeout beyond the held range", (), {"timeout_ms": 9223372036855}, OverflowError,
     "number too large to fit in target type"),
    # Keywords are converted in their order, whatever order the call names them in.
    ("max_iterations before timeout", (), {"timeout_ms": "x", "max_iterations": -1}, OverflowError,
     "number too small to fit in target type"),
    ("cap before limit", (), {"session_recent_limit": -1, "tool_concurrency_cap": "x"}, TypeError,
     "argument 'tool_concurrency_cap': 'str' object cannot be interpreted as an integer"),
    ("limit before timeout", (), {"timeout_ms": "x", "session_recent_limit": -1}, OverflowError,
     "can't convert negative int to unsigned"),
]


@pytest.mark.parametrize("args, keywords, error, message", [case[1:] for case in REFUSED],
                         ids=[case[0] for case in REFUSED])
def test_refused_constructions(args, keywords, error, message):
    with pytest.raises(error) as raised:
        RunConfig(*args, **keywords)
    assert type(raised.value) is error
    assert str(raised.value) == message


def test_class_surface():
    assert RunConfig.__module__ == "velk.agent"
    assert RunConfig.__bases__ == (object,)
    assert RunConfig.__doc__ == "Configuration for the bounded tool loop."
    assert RunConfig.__text_signature__ == (
        "(*, max_iterations=10, tool_concurrency_cap=..., session_recent_limit=None, timeout_ms=None)")
    parameters = inspect.signature(RunConfig).parameters
    assert [(name, p.kind, p.default) for name, p in parameters.items()] == [
        ("max_iterations", inspect.Parameter.KEYWORD_ONLY, 10),
        ("tool_concurrency_cap", inspect.Parameter.KEYWORD_ONLY, ...),
        ("session_recent_limit", inspect.Parameter.KEYWORD_ONLY, None),
        ("timeout_ms", inspect.Parameter.KEYWORD_ONLY, None),
    ]
    docs = {
        "max_iterations": "Return maximum loop iterations.",
        "tool_concurrency_cap": "Return maximum concurrent tool calls.",
        "session_recent_limit": "Return maximum recent session turns.",
        "timeout_ms": "Return timeout in milliseconds.",
    }
    for name, doc in docs.items():
        assert getattr(RunConfig, name).__doc__ == doc


def test_a_run_config_is_read_only_and_has_no_equality_or_pickling():
    config = RunConfig(max_iterations=3)
    for name in ("max_iterations", "tool_concurrency_cap", "session_recent_limit", "timeout_ms"):
        with pytest.raises(AttributeError):
            setattr(config, name, 1)
    assert config.max_iterations == 3
    assert config != RunConfig(max_iterations=3) and config == config
    with pytest.raises(TypeError):
        pickle.dumps(config)


def test_an_agent_copies_the_four_limits(boundary):
    config = boundary.RunConfig(max_iterations=4, tool_concurrency_cap=None, session_recent_limit=5, timeout_ms=1500)
    first, second = boundary.run_config_copy(config), boundary.run_config_copy(config)
    assert first is not config and second is not first
    assert limits(first) == limits(second) == limits(config) == (4, None, 5, 1500)
    assert repr(first) == repr(config)


@pytest.mark.parametrize(
    "value, shown",
    [
        ({"max_iterations": 4}, "'dict' object"),
        (None, "'None'"),
        # The RunConfig of velk._velk is another class than the probe module's own.
        (RunConfig(), "'RunConfig' object"),
    ],
)
def test_an_agent_refuses_what_is_not_a_run_config(boundary, value, shown):
    with pytest.raises(TypeError) as raised:
        boundary.run_config_copy(value)
    assert str(raised.value) == f"argument 'run_config': {shown} is not an instance of 'RunConfig'"
