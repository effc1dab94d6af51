"""SessionTurn (declared module velk.session): construction, read-back, JSON form and validation."""

import json

import pytest

from velk._velk.agent import AgentError, Role, SessionTurn


def fields(turn):
    return (turn.role, turn.content, turn.call_id)


BUILT = [
    ("lowercase role", {"role": "user", "content": "hi"}, ("user", "hi", None),
     'SessionTurn(role="user", content="hi", call_id=None)'),
    ("capitalised role", {"role": "User", "content": "hi"}, ("user", "hi", None),
     'SessionTurn(role="user", content="hi", call_id=None)'),
    ("Role value with call id", {"role": Role.Tool, "content": "{}", "call_id": "c1"}, ("tool", "{}", "c1"),
     'SessionTurn(role="tool", content="{}", call_id=Some("c1"))'),
    ("System", {"role": "System", "content": ""}, ("system", "", None),
     'SessionTurn(role="system", content="", call_id=None)'),
    ("Role.Assistant, call id None", {"role": Role.Assistant, "content": "a", "call_id": None},
     ("assistant", "a", None), 'SessionTurn(role="assistant", content="a", call_id=None)'),
    ("escaped texts", {"role": "tool", "content": 'say "hi"\n\tnow\\', "call_id": "é\x00"},
     ("tool", 'say "hi"\n\tnow\\', "é\x00"),
     'SessionTurn(role="tool", content="say \\"hi\\"\\n\\tnow\\\\", call_id=Some("é\\0"))'),
]


@pytest.mark.parametrize("keywords, expected, text", [case[1:] for case in BUILT], ids=[case[0] for case in BUILT])
def test_construction_reads_back_and_prints(keywords, expected, text):
    turn = SessionTurn(**keywords)
    assert fields(turn) == expected
    assert repr(turn) == text


REFUSED = [
    ("positional", ("user", "hi"), {}, TypeError, "SessionTurn.__new__() takes 0 positional arguments but 2 were given"),
    ("no role", (), {"content": "x"}, TypeError, "SessionTurn.__new__() missing 1 required keyword argument: 'role'"),
    ("unknown role", (), {"role": "bot", "content": "x"}, AgentError,
     "invalid argument 'role': unsupported session role \"bot\""),
    ("unknown role escaped", (), {"role": 'b"o\tt', "content": "x"}, AgentError,
     "invalid argument 'role': unsupported session role \"b\\\"o\\tt\""),
    ("uppercase role", (), {"role": "USER", "content": "x"}, AgentError,
     "invalid argument 'role': unsupported session role \"USER\""),
    ("role neither Role nor str", (), {"role": 1, "content": "x"}, AgentError,
     "invalid argument 'role': TypeError: 'int' object is not an instance of 'str'"),
    # The content is examined before the role.
    ("content before role", (), {"role": "bot", "content": 3}, TypeError,
     "argument 'content': 'int' object is not an instance of 'str'"),
    ("call id before role", (), {"role": "bot", "content": "x", "call_id": 5}, TypeError,
     "argument 'call_id': 'int' object is not an instance of 'str'"),
]


@pytest.mark.parametrize("args, keywords, error, message", [case[1:] for case in REFUSED],
                         ids=[case[0] for case in REFUSED])
def test_refused_constructions(args, keywords, error, message):
    with pytest.raises(error) as raised:
        SessionTurn(*args, **keywords)
    assert type(raised.value) is error
    assert str(raised.value) == message
    if error is AgentError:
        assert raised.value.code == "VELK_AGENT_422_INVALID_ARGUMENT"
        assert raised.value.details == {"argument": "role", "reason": message.split("': ", 1)[1]}


def test_class_surface():
    assert SessionTurn.__module__ == "velk.session"
    assert SessionTurn.__bases__ == (object,)
    assert SessionTurn.__doc__ == "Persistable text-oriented session turn."
    assert SessionTurn.__text_signature__ == "(*, role, content, call_id=None)"
    entries = [
        (SessionTurn.model_dump, "($self)", "Return this turn as a Python dictionary."),
        (SessionTurn.model_dump_json, "($self)", "Return this turn as JSON."),
        (SessionTurn.model_validate, "(value)", "Validate a Python mapping or `SessionTurn` instance."),
        (SessionTurn.model_validate_json, "(data)", "Validate JSON into a `SessionTurn`."),
    ]
    for entry, signature, doc in entries:
        assert (entry.__text_signature__, entry.__doc__) == (signature, doc)
    docs = {"role": "Role string for this turn.", "content": "Text content for this turn.",
            "call_id": "Provider tool call id for tool-result turns."}
    for name, doc in docs.items():
        assert getattr(SessionTurn, name).__doc__ == doc
    turn = SessionTurn(role="user", content="hi")
    for name in docs:
        with pytest.raises(AttributeError):
            setattr(turn, name, "x")
    for member in (SessionTurn.role, SessionTurn.model_dump):
        with pytest.raises(TypeError, match="SessionTurn"):
            member.__get__(3)
    # No equality or hash of its own: identity.
    assert turn != SessionTurn(role="user", content="hi") and turn == turn


@pytest.mark.parametrize(
    "turn, dumped, text",
    [
        (SessionTurn(role="user", content="hi"), {"role": "user", "content": "hi", "call_id": None},
         '{"role":"user","content":"hi","call_id":null}'),
        (SessionTurn(role=Role.Tool, content='{"a": 1}', call_id="c1"),
         {"role": "tool", "content": '{"a": 1}', "call_id": "c1"}, '{"role":"tool","content":"{\\"a\\": 1}","call_id":"c1"}'),
    ],
)
def test_dumps(turn, dumped, text):
    assert turn.model_dump() == dumped
    assert list(turn.model_dump()) == ["role", "content", "call_id"]
    assert turn.model_dump_json() == text
    assert json.loads(text) == dumped


JSON_ACCEPTED = [
    ("object", '{"role":"assistant","content":"a"}', ("assistant", "a", None)),
    ("any order, unknown member skipped", ' {"extra": [1], "call_id": "c", "content": "r", "role": "tool"} ',
     ("tool", "r", "c")),
    ("call id null", '{"role":"system","content":"s","call_id":null}', ("system", "s", None)),
    ("array of three", '["user", "u", null]', ("user", "u", None)),
    ("array with call id", '["tool", "r", "c2"]', ("tool", "r", "c2")),
]


@pytest.mark.parametrize("data, expected", [case[1:] for case in JSON_ACCEPTED], ids=[case[0] for case in JSON_ACCEPTED])
def test_model_validate_json_accepts(data, expected):
    assert fields(SessionTurn.model_validate_json(data)) == expected
    # The Python value of the same JSON reads the same.
    assert fields(SessionTurn.model_validate(json.loads(data))) == expected


JSON_REFUSED = [
    ("two elements", '["user", "a"]', "invalid length 2, expected struct SessionTurn with 3 elements at line 1 column 13"),
    ("capitalised role", '{"role":"User","content":"x"}',
     "unknown variant `User`, expected one of `system`, `user`, `assistant`, `tool` at line 1 column 14"),
    ("no role", '{"content":"x"}', "missing field `role` at line 1 column 15"),
    ("no content", '{"role":"user"}', "missing field `content` at line 1 column 15"),
    ("role twice", '{"role":"user","role":"user","content":"x"}', "duplicate field `role` at line 1 column 21"),
    ("a string", '"user"', 'invalid type: string "user", expected struct SessionTurn at line 1 column 6'),
    ("trailing characters", '["user","a",null] x', "trailing characters at line 1 column 19"),
]


@pytest.mark.parametrize("data, reason", [case[1:] for case in JSON_REFUSED], ids=[case[0] for case in JSON_REFUSED])
def test_model_validate_json_refuses(data, reason):
    with pytest.raises(AgentError) as raised:
        SessionTurn.model_validate_json(data)
    assert str(raised.value) == "invalid argument 'json': " + reason
    assert raised.value.code == "VELK_AGENT_422_INVALID_ARGUMENT"
    assert raised.value.details == {"argument": "json", "reason": reason}


def test_model_validate_json_takes_a_str_only():
    with pytest.raises(TypeError) as raised:
        SessionTurn.model_validate_json(b'{"role":"user","content":"x"}')
    assert str(raised.value) == "argument 'data': 'bytes' object is not an instance of 'str'"


VALUE_REFUSED = [
    ("no content", {"role": "user"}, "invalid argument 'json': missing field `content`"),
    ("two elements", ["user", "a"], "invalid argument 'json': invalid length 2, expected struct SessionTurn with 3 elements"),
    ("None", None, "invalid argument 'json': invalid type: null, expected struct SessionTurn"),
    ("capitalised role", {"role": "Tool", "content": "x"},
     "invalid argument 'json': unknown variant `Tool`, expected one of `system`, `user`, `assistant`, `tool`"),
]


@pytest.mark.parametrize("value, message", [case[1:] for case in VALUE_REFUSED], ids=[case[0] for case in VALUE_REFUSED])
def test_model_validate_refuses(value, message):
    with pytest.raises(AgentError) as raised:
        SessionTurn.model_validate(value)
    assert str(raised.value) == message
    assert raised.value.code == "VELK_AGENT_422_INVALID_ARGUMENT"


def test_model_validate_copies_a_turn_and_reports_unconvertible_values():
    original = SessionTurn(role="tool", content="r", call_id="c")
    copy = SessionTurn.model_validate(original)
    assert copy is not original and fields(copy) == fields(original)
    # A value that has no JSON form raises the error its Python failure stands for.
    with pytest.raises(AgentError) as raised:
        SessionTurn.model_validate({"role": "user", "content": 2**70})
    assert raised.value.code == "VELK_AGENT_422_VALIDATION"
    assert str(raised.value) == "OverflowError: int too big to convert"
