"""Argument binding of native entries: shapes, texts of refusals, signatures."""

import inspect

import pytest


def test_each_parameter_shape_binds_its_arguments(probe):
    assert probe.no_args() == "no arguments"
    assert probe.echo("ab") == "ab"
    assert probe.echo("ab", 3) == "ababab"
    assert probe.echo(count=2, text="x") == "xx"
    assert probe.pos_only(1, 2) == [1, 2, None]
    assert probe.pos_only(1, 2, c=3) == [1, 2, 3]
    assert probe.keywords(1, c=3, b=2) == [1, 2, 3, None]
    assert probe.keywords(a=1, b=2, c=3, d=4) == [1, 2, 3, 4]
    assert probe.collect(1) == [1, (), False, {}]
    assert probe.collect(1, 2, 3, flag=True, x=4, a_b=5) == [1, (2, 3), True, {"x": 4, "a_b": 5}]
    assert probe.join_texts(("a", "b")) == "a, b"
    assert probe.join_texts(["a", "b"], separator="-") == "a-b"
    assert probe.join_texts([]) == ""


def test_left_out_arguments_take_the_literal_defaults_python_reads_from_the_signature(probe):
    # inspect reads each default of the text signature as Python reads the
    # literal; the native function receives that same value.
    expected = [parameter.default for parameter in inspect.signature(probe.literal_defaults).parameters.values()]
    received = probe.literal_defaults()
    assert received == expected
    # whole=7 goes to a float parameter.
    assert [type(value) for value in received] == [int, int, int, float, float, float, bool, bool, str, str, int,
                                                     type(None)]
    assert received[1:3] == [-(2**63), 2**63 - 1]
    assert received[8:10] == ["it's", "tab\t, 'q' \\ \""]
    assert received[10:] == [3, None]


def test_given_arguments_replace_the_defaults(probe):
    received = probe.literal_defaults(1, ratio=0.25, off=True, escaped="", maybe=None, nothing="x")
    assert received[0] == 1 and received[3] == 0.25 and received[7] is True
    assert received[9:] == ["", None, "x"]
    assert probe.Counter(step=5).step == 5 and probe.Counter().peek() == 0


def test_extra_keywords_may_repeat_a_positional_only_name(probe):
    # With **kwargs accepted, a keyword that names no keyword-accepting
    # parameter is collected, as in Python.
    assert probe.collect(1, flag=False, a2=1) == [1, (), False, {"a2": 1}]


def _counter(probe):
    return probe.Counter(1)


# Every refusal is a TypeError with exactly this text.
REFUSALS = [
    ("one()", lambda p: p.one(), "one() missing 1 required positional argument: 'a'"),
    ("one(1, 2)", lambda p: p.one(1, 2), "one() takes 1 positional arguments but 2 were given"),
    ("three(1, 2, 3, 4)", lambda p: p.three(1, 2, 3, 4), "three() takes 3 positional arguments but 4 were given"),
    ("echo(1 too many)", lambda p: p.echo("a", 1, 2), "echo() takes from 1 to 2 positional arguments but 3 were given"),
    ("keywords(a, b)", lambda p: p.keywords(1, 2, b=1, c=2), "keywords() takes 1 positional arguments but 2 were given"),
    ("no_args(1)", lambda p: p.Counter.live(1), "Counter.live() takes no arguments (1 given)"),
    ("echo(colour=)", lambda p: p.echo("a", colour=1), "echo() got an unexpected keyword argument 'colour'"),
    ("echo(text twice)", lambda p: p.echo("a", text="b"), "echo() got multiple values for argument 'text'"),
    (
        "pos_only(a=, b=)",
        lambda p: p.pos_only(a=1, b=2),
        "pos_only() got some positional-only arguments passed as keyword arguments: 'a' and 'b'",
    ),
    (
        "pos_only(1, b=)",
        lambda p: p.pos_only(1, b=2),
        "pos_only() got some positional-only arguments passed as keyword arguments: 'b'",
    ),
    ("three()", lambda p: p.three(), "three() missing 3 required positional arguments: 'a', 'b', and 'c'"),
    ("three(1)", lambda p: p.three(1), "three() missing 2 required positional arguments: 'b' and 'c'"),
    ("keywords(1)", lambda p: p.keywords(1), "keywords() missing 2 required keyword arguments: 'b' and 'c'"),
    ("keywords(1, c=)", lambda p: p.keywords(1, c=2), "keywords() missing 1 required keyword argument: 'b'"),
    ("collect()", lambda p: p.collect(), "collect() missing 1 required positional argument: 'a'"),
    ("echo(3)", lambda p: p.echo(3), "argument 'text': 'int' object is not an instance of 'str'"),
    ("echo(None)", lambda p: p.echo(None), "argument 'text': 'None' is not an instance of 'str'"),
    ("echo(count='2')", lambda p: p.echo("a", "2"), "argument 'count': 'str' object cannot be interpreted as an integer"),
    # A literal default stands for a left-out argument only; None is a value
    # the parameter's type does not take.
    (
        "echo(count=None)",
        lambda p: p.echo("a", None),
        "argument 'count': 'NoneType' object cannot be interpreted as an integer",
    ),
    ("collect(flag=None)", lambda p: p.collect(1, flag=None), "argument 'flag': 'None' is not an instance of 'bool'"),
    ("join_texts(separator=None)", lambda p: p.join_texts([], None), "argument 'separator': 'None' is not an instance of 'str'"),
    ("collect(flag=1)", lambda p: p.collect(1, flag=1), "argument 'flag': 'int' object is not an instance of 'bool'"),
    (
        "join_texts('abc')",
        lambda p: p.join_texts("abc"),
        "argument 'items': Can't extract `str` to `Vec`",
    ),
    ("join_texts(5)", lambda p: p.join_texts(5), "argument 'items': 'int' object is not an instance of 'Sequence'"),
    ("join_texts(['a', 3])", lambda p: p.join_texts(["a", 3]), "argument 'items': 'int' object is not an instance of 'str'"),
    (
        "join_texts({'a'})",
        lambda p: p.join_texts({"a"}),
        "argument 'items': 'set' object is not an instance of 'Sequence'",
    ),
    (
        "Counter(1, 2)",
        lambda p: p.Counter(1, 2),
        "Counter.__new__() takes from 0 to 1 positional arguments but 2 were given",
    ),
    ("Counter(stride=)", lambda p: p.Counter(stride=1), "Counter.__new__() got an unexpected keyword argument 'stride'"),
    ("Counter(step='x')", lambda p: p.Counter(step="x"), "argument 'step': 'str' object cannot be interpreted as an integer"),
    ("add(1, 2)", lambda p: _counter(p).add(1, 2), "Counter.add() takes from 0 to 1 positional arguments but 2 were given"),
    ("merge()", lambda p: _counter(p).merge(), "Counter.merge() missing 1 required positional argument: 'other'"),
    ("merge('x')", lambda p: _counter(p).merge("x"), "argument 'other': 'str' object is not an instance of 'Counter'"),
    ("merge(None)", lambda p: _counter(p).merge(None), "argument 'other': 'None' is not an instance of 'Counter'"),
    (
        "merge(extra=3)",
        lambda p: _counter(p).merge(p.Counter(2), extra=3),
        "argument 'extra': 'int' object is not an instance of 'Counter'",
    ),
    ("counter['x']", lambda p: _counter(p)["x"], "argument 'index': 'str' object cannot be interpreted as an integer"),
    ("from_text()", lambda p: p.Counter.from_text(), "Counter.from_text() missing 1 required positional argument: 'text'"),
    ("from_text(x=)", lambda p: p.Counter.from_text(x=1), "Counter.from_text() got an unexpected keyword argument 'x'"),
]


@pytest.mark.parametrize("call, expected", [(call, expected) for _, call, expected in REFUSALS],
                         ids=[name for name, _, _ in REFUSALS])
def test_refusals_are_type_errors_with_exact_texts(probe, call, expected):
    with pytest.raises(TypeError) as raised:
        call(probe)
    assert type(raised.value) is TypeError
    assert str(raised.value) == expected


class _IndexRaising:
    def __init__(self, error):
        self.error = error

    def __index__(self):
        raise self.error


def test_wrapped_type_error_keeps_the_cause_of_the_original(probe):
    root = KeyError("root")
    original = TypeError("inner")
    original.__cause__ = root
    with pytest.raises(TypeError) as raised:
        probe.echo("a", _IndexRaising(original))
    assert str(raised.value) == "argument 'count': inner"
    assert raised.value is not original
    assert raised.value.__cause__ is root


def test_conversion_errors_other_than_type_errors_pass_unchanged(probe):
    original = ValueError("not today")
    with pytest.raises(ValueError) as raised:
        probe.echo("a", _IndexRaising(original))
    assert raised.value is original
    with pytest.raises(OverflowError):
        probe.echo("a", 2**70)


TEXT_SIGNATURES = [
    ("no_args", lambda p: p.no_args, "()"),
    ("echo", lambda p: p.echo, "(text, count=1)"),
    ("pos_only", lambda p: p.pos_only, "(a, b, /, c=None)"),
    ("keywords", lambda p: p.keywords, "(a, *, b, c, d=None)"),
    ("collect", lambda p: p.collect, "(a, *args, flag=False, **kwargs)"),
    ("join_texts", lambda p: p.join_texts, "(items, separator=', ')"),
    ("Counter", lambda p: p.Counter, "(start=0, *, step=1)"),
    ("Counter.add", lambda p: p.Counter.add, "($self, amount=None)"),
    ("Counter.peek", lambda p: p.Counter.peek, "($self)"),
    ("Counter.from_text", lambda p: p.Counter.from_text, "(text)"),
    ("extras.ping", lambda p: p.extras.ping, "()"),
]


@pytest.mark.parametrize("get, expected", [(get, expected) for _, get, expected in TEXT_SIGNATURES],
                         ids=[name for name, _, _ in TEXT_SIGNATURES])
def test_text_signatures_come_from_the_parameter_descriptions(probe, get, expected):
    assert get(probe).__text_signature__ == expected


def test_docstrings_and_signatures_read_by_inspect(probe):
    assert probe.echo.__doc__ == "Repeats the text."
    assert probe.Counter.__doc__ == "Counts in steps."
    assert probe.Counter.add.__doc__ == "Adds the amount, or one step, and returns the new value."
    assert probe.Token.__doc__ == "A token made by make_token()."
    assert probe.Token.__text_signature__ is None
    assert str(inspect.signature(probe.keywords)) == "(a, *, b, c, d=None)"
    assert str(inspect.signature(probe.pos_only)) == "(a, b, /, c=None)"
    assert str(inspect.signature(probe.Counter)) == "(start=0, *, step=1)"
    bound = inspect.signature(probe.Counter(0).merge)
    assert list(bound.parameters) == ["other", "extra"]
