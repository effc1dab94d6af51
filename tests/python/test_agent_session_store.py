"""The session store over a Python session object (`recent` and `append`), alone and inside a run."""

import gc
import threading
import warnings
import weakref

import pytest


class Session:
    """A session object keeping its turns in a list; `answer` replaces what `recent` returns."""

    def __init__(self, answer=None):
        self.answer = answer
        self.appended = []
        self.asked = []

    def recent(self, session_id, limit):
        self.asked.append((session_id, limit, threading.current_thread() is threading.main_thread()))
        if self.answer is None:
            return [turn for _, turn in self.appended]
        return self.answer() if callable(self.answer) else self.answer

    def append(self, session_id, turn):
        self.appended.append((session_id, turn))


def turn_fields(turns):
    return [(turn.role, turn.content, turn.call_id) for turn in turns]


class NoRecent:
    def append(self, session_id, turn):
        pass


class TextRecent(NoRecent):
    recent = "recent"


class RaisingRecent(NoRecent):
    @property
    def recent(self):
        raise RuntimeError("lookup failed")


class NoAppend:
    def recent(self, session_id, limit):
        return []


class NumberAppend(NoAppend):
    append = 3


@pytest.mark.parametrize(
    "session, reason",
    [
        (object(), "must define callable recent()"),
        (NoRecent(), "must define callable recent()"),
        (RaisingRecent(), "must define callable recent()"),
        (TextRecent(), 'attribute "recent" must be callable'),
        (NoAppend(), "must define callable append()"),
        (NumberAppend(), 'attribute "append" must be callable'),
    ],
    ids=["object", "no recent", "recent lookup raises", "recent a str", "no append", "append an int"],
)
def test_a_session_object_is_checked_when_attached(boundary, session, reason):
    with pytest.raises(boundary.AgentError) as raised:
        boundary.session_attach(session)
    assert str(raised.value) == f"invalid argument 'session': {reason}"
    assert raised.value.code == "VELK_AGENT_422_INVALID_ARGUMENT"
    assert raised.value.details == {"argument": "session", "reason": reason}


def test_recent_is_called_from_a_worker_thread_with_the_id_and_limit(boundary):
    session = Session([{"role": "user", "content": "u"}])
    assert turn_fields(boundary.session_recent(session, "s1", 7)) == [("user", "u", None)]
    assert session.asked == [("s1", 7, False)]


class TurnList(list):
    pass


RECENT_ANSWERS = [
    ("list of dicts", lambda b: [{"role": "system", "content": "s"}, {"content": "r", "role": "tool", "call_id": "c"}]),
    ("tuple of dicts", lambda b: ({"role": "system", "content": "s"}, {"content": "r", "role": "tool", "call_id": "c"})),
    ("list subclass", lambda b: TurnList([{"role": "system", "content": "s"}, ["tool", "r", "c"]])),
    ("session turns", lambda b: [b.SessionTurn(role="System", content="s"),
                                 b.SessionTurn(role="tool", content="r", call_id="c")]),
    ("tuple of session turns", lambda b: (b.SessionTurn(role="system", content="s"), ["tool", "r", "c"])),
]


@pytest.mark.parametrize("answer", [case[1] for case in RECENT_ANSWERS], ids=[case[0] for case in RECENT_ANSWERS])
def test_recent_answers_that_read(boundary, answer):
    turns = boundary.session_recent(Session(answer(boundary)), "s1", 50)
    assert turn_fields(turns) == [("system", "s", None), ("tool", "r", "c")]


def raise_timeout():
    raise TimeoutError("store is slow")


async def recent_coroutine():
    return []


JSON_PREFIX = "[VELK_AGENT_422_INVALID_ARGUMENT] invalid argument 'json': "

RECENT_FAILURES = [
    ("raises", raise_timeout, "TimeoutError: store is slow"),
    ("None", lambda: None, JSON_PREFIX + "invalid type: null, expected a sequence"),
    ("a dict", lambda: {"role": "user", "content": "x"}, JSON_PREFIX + "invalid type: map, expected a sequence"),
    ("list item without content", lambda: [{"role": "user", "content": "x"}, {"role": "user"}],
     JSON_PREFIX + "missing field `content`"),
    ("tuple item without content", lambda: ({"role": "user", "content": "x"}, {"role": "user"}),
     JSON_PREFIX + "missing field `content`"),
    ("list item of an unknown role", lambda: [{"role": "User", "content": "x"}],
     JSON_PREFIX + "unknown variant `User`, expected one of `system`, `user`, `assistant`, `tool`"),
    ("list item without a JSON form", lambda: [2**70], "[VELK_AGENT_422_VALIDATION] OverflowError: int too big to convert"),
    ("tuple without a JSON form", lambda: (2**70,), "[VELK_AGENT_422_VALIDATION] OverflowError: int too big to convert"),
]


@pytest.mark.parametrize("answer, text", [case[1:] for case in RECENT_FAILURES], ids=[case[0] for case in RECENT_FAILURES])
def test_recent_failures(boundary, answer, text):
    with pytest.raises(boundary.SessionError) as raised:
        boundary.session_recent(Session(answer), "s1", 50)
    assert str(raised.value) == "session recent fetch failed: " + text


def test_a_coroutine_recent_is_not_awaited_and_fails_the_conversion(boundary):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)  # the coroutine is never awaited
        with pytest.raises(boundary.SessionError, match="^session recent fetch failed: "):
            boundary.session_recent(Session(recent_coroutine), "s1", 50)
        gc.collect()


def test_append_hands_over_a_new_session_turn(boundary):
    session = Session()
    boundary.session_append(session, "s1", {"role": "tool", "content": "r", "call_id": "c"})
    boundary.session_append(session, "s2", ["user", "u", None])
    assert [(session_id, turn.role, turn.content, turn.call_id) for session_id, turn in session.appended] == [
        ("s1", "tool", "r", "c"), ("s2", "user", "u", None)]
    assert all(type(turn) is boundary.SessionTurn for _, turn in session.appended)


class FullSession(Session):
    def append(self, session_id, turn):
        raise RuntimeError("the session is full")


class CoroutineAppend(Session):
    async def append(self, session_id, turn):
        self.appended.append((session_id, turn))


def test_append_failures_and_ignored_answers(boundary):
    with pytest.raises(boundary.SessionError) as raised:
        boundary.session_append(FullSession(), "s1", {"role": "user", "content": "x"})
    assert str(raised.value) == "session append failed: RuntimeError: the session is full"
    # A coroutine function is called, not awaited: nothing is stored and nothing fails.
    session = CoroutineAppend()
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)
        boundary.session_append(session, "s1", {"role": "user", "content": "x"})
        gc.collect()
    assert session.appended == []


def test_the_store_releases_the_session_object(boundary):
    session = Session()
    watcher = weakref.ref(session)
    boundary.session_recent(session, "s1", 1)
    boundary.session_append(session, "s1", {"role": "user", "content": "x"})
    del session
    gc.collect()
    assert watcher() is None


def test_a_run_keeps_its_input_and_answers_in_the_session(boundary):
    session = Session()
    assert boundary.run_session_agent("hello", ["first answer"], session, "s1") == "first answer"
    # The next run reads the turns kept by the first one; the mock then echoes the input.
    assert boundary.run_session_agent("again", [], session, "s1") == "again"
    assert session.asked == [("s1", 50, False), ("s1", 50, False)]
    assert [(session_id, turn.role, turn.content) for session_id, turn in session.appended] == [
        ("s1", "user", "hello"), ("s1", "assistant", "first answer"),
        ("s1", "user", "again"), ("s1", "assistant", "again"),
    ]


def test_a_run_without_session_id_never_calls_the_session(boundary):
    session = Session(lambda: None)
    assert boundary.run_session_agent("hello", ["a"], session) == "a"
    assert session.asked == [] and session.appended == []
    # The default store keeps nothing and never fails, with or without an id.
    assert boundary.run_session_agent("hello", ["a"], None, "s1") == "a"


@pytest.mark.parametrize(
    "session, message",
    [
        (Session(lambda: None), "session 's1' recent fetch failed: session recent fetch failed: "
         + JSON_PREFIX + "invalid type: null, expected a sequence"),
        (Session(raise_timeout), "session 's1' recent fetch failed: session recent fetch failed: "
         "TimeoutError: store is slow"),
        (FullSession(lambda: []), "session 's1' append failed: session append failed: RuntimeError: the session is full"),
    ],
    ids=["recent None", "recent raises", "append raises"],
)
def test_session_failures_end_the_run(boundary, session, message):
    with pytest.raises(boundary.SessionError) as raised:
        boundary.run_session_agent("hello", ["a"], session, "s1")
    assert str(raised.value) == message
