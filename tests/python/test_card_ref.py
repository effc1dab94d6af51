"""CardKind and CardRef of velk._velk.cards: one shared object per kind,
equal to its number, and the checked card reference with its errors."""

import inspect
import json
import operator
import uuid

import pytest

from velk._velk import VelkError
from velk._velk.cards import CardKind, CardRef

KINDS = ["Data", "Model", "Experiment", "Prompt", "Agent", "Verifier", "Service", "Policy", "Mcp", "Audit",
         "Artifact", "Trigger", "Operator", "Source", "External"]
UID = "0190a6e1-7f4e-7c3a-9b2d-5e6f7a8b9c0d"
IDENTIFIER_RULE = "identifier must match [a-z][a-z0-9_-]{2,63}"


class Index:
    """An object that offers an integer index and nothing else."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


def test_card_kind_class():
    assert (CardKind.__module__, CardKind.__name__, CardKind.__doc__) == (
        "velk.cards", "CardKind", "Velk card kind exposed to Python.")
    assert CardKind.__bases__ == (object,)
    assert CardKind.__text_signature__ is None
    with pytest.raises(TypeError):
        CardKind()
    with pytest.raises(TypeError):
        CardKind(3)


@pytest.mark.parametrize("number, name", list(enumerate(KINDS)))
def test_each_kind_is_one_object_with_its_number_and_name(number, name):
    kind = getattr(CardKind, name)
    assert kind is getattr(CardKind, name)
    assert int(kind) == number
    assert kind.name == name
    assert repr(kind) == str(kind) == "CardKind." + name
    assert kind == number and number == kind and kind == Index(number)
    assert not kind != number
    assert [other for other in KINDS if getattr(CardKind, other) == kind] == [name]


@pytest.mark.parametrize(
    "left, right, equal",
    [
        (CardKind.Prompt, 3, True),
        (3, CardKind.Prompt, True),
        (CardKind.Model, True, True),
        (CardKind.Data, False, True),
        (CardKind.Agent, CardKind.Agent, True),
        (CardKind.Agent, CardKind.Audit, False),
        (CardKind.Data, "Data", False),
        (CardKind.Data, 0.0, False),
        (CardKind.Data, None, False),
        (CardKind.Prompt, 2**80, False),
        (CardKind.Prompt, -(2**80), False),
        (CardKind.Prompt, Index(2**80), False),
        (CardKind.External, 14, True),
        (CardKind.External, 15, False),
    ],
)
def test_kind_equality(left, right, equal):
    assert (left == right) is equal
    assert (left != right) is not equal


@pytest.mark.parametrize("compare", [operator.lt, operator.le, operator.gt, operator.ge])
@pytest.mark.parametrize("other", [CardKind.Audit, 3])
def test_kinds_have_no_order(compare, other):
    with pytest.raises(TypeError):
        compare(CardKind.Agent, other)


def test_kinds_are_unhashable_and_no_index():
    with pytest.raises(TypeError):
        hash(CardKind.Mcp)
    with pytest.raises(TypeError):
        {CardKind.Mcp: 1}
    with pytest.raises(TypeError):
        {CardKind.Mcp}
    with pytest.raises(TypeError):
        [0, 1, 2, 3][CardKind.Prompt]


def test_card_ref_class():
    assert (CardRef.__module__, CardRef.__name__) == ("velk.cards", "CardRef")
    assert CardRef.__text_signature__ == "(kind, name, version, *, space, uid=None)"
    assert CardRef.__doc__.startswith("Python wrapper for a Velk card reference.")
    assert str(inspect.signature(CardRef)) == "(kind, name, version, *, space, uid=None)"
    assert CardRef.to_dict.__text_signature__ == "($self)"
    assert CardRef.kind.__doc__ == "Card kind."
    assert CardRef.name.__doc__ == "Referenced card name."
    assert CardRef.version.__doc__ == "Exact referenced card version."
    assert CardRef.space.__doc__ == "Space pinning identity together with name and version."
    assert CardRef.uid.__doc__ == "Optional resolved UID."
    assert CardKind.name.__doc__ == "Native Velk kind wire name."


def test_card_ref_fields_and_shared_kind():
    ref = CardRef("Prompt", "greeter", "1.2.0-rc.1+b5", space="team", uid=UID)
    assert ref.kind is CardKind.Prompt
    assert (ref.name, ref.version, ref.space, ref.uid) == ("greeter", "1.2.0-rc.1+b5", "team", UID)
    by_keyword = CardRef(kind=CardKind.Prompt, name="greeter", version="1.2.0-rc.1+b5", space="team", uid=UID)
    assert by_keyword == ref and by_keyword is not ref
    assert CardRef("External", "outside", "1.0.0", space="team").kind is CardKind.External


@pytest.mark.parametrize(
    "text",
    [
        UID,
        UID.upper(),
        UID.replace("-", ""),
        "{" + UID + "}",
        "urn:uuid:" + UID,
        # The variant bits are not checked.
        "0190a6e1-7f4e-7c3a-1b2d-5e6f7a8b9c0d",
    ],
)
def test_uid_forms_are_kept_as_given(text):
    ref = CardRef("Data", "churn", "1.0.0", space="team", uid=text)
    assert ref.uid == text
    assert str(ref) == "team/Data/churn@1.0.0#" + text


def test_python_uuid7_is_accepted():
    generated = str(uuid.UUID(int=(uuid.uuid4().int & ~(0xF << 76)) | (7 << 76)))
    assert CardRef("Data", "churn", "1.0.0", space="team", uid=generated).uid == generated


def test_empty_or_absent_uid_gives_no_uid():
    for ref in (CardRef("Data", "churn", "1.0.0", space="team", uid=""),
                CardRef("Data", "churn", "1.0.0", space="team", uid=None),
                CardRef("Data", "churn", "1.0.0", space="team")):
        assert ref.uid is None
        assert str(ref) == "team/Data/churn@1.0.0"
        assert ref.to_dict() == {"kind": "Data", "name": "churn", "version": "1.0.0", "space": "team"}


def _details(field, value, source):
    return {"field": field, "value": value, "source": source}


@pytest.mark.parametrize(
    "args, message, details",
    [
        (("prompt", "greeter", "1.0.0"), "unknown card kind: prompt",
         {"field": "kind", "value": "prompt", "allowed": KINDS}),
        (("", "greeter", "1.0.0"), "unknown card kind: ", {"field": "kind", "value": "", "allowed": KINDS}),
        ((3, "greeter", "1.0.0"), "card ref kind must be a velk.cards.Kind or native kind string",
         {"field": "kind", "allowed": KINDS}),
        ((None, "greeter", "1.0.0"), "card ref kind must be a velk.cards.Kind or native kind string",
         {"field": "kind", "allowed": KINDS}),
        # The kind is checked before the name.
        (("prompt", "ab", "1.0.0"), "unknown card kind: prompt",
         {"field": "kind", "value": "prompt", "allowed": KINDS}),
        (("Prompt", "ab", "1.0.0"), "invalid card ref name: ab", _details("name", "ab", IDENTIFIER_RULE)),
        (("Prompt", "Greeter", "1.0.0"), "invalid card ref name: Greeter",
         _details("name", "Greeter", IDENTIFIER_RULE)),
        (("Prompt", "a" * 65, "1.0.0"), "invalid card ref name: " + "a" * 65,
         _details("name", "a" * 65, IDENTIFIER_RULE)),
        (("Prompt", "", "1.0.0"), "invalid card ref name: ", _details("name", "", IDENTIFIER_RULE)),
        (("Prompt", "greeter", ""), "invalid card ref version: ", _details("version", "", "empty version string")),
        (("Prompt", "greeter", "1.0.0", "ab"), "invalid card ref space: ab", _details("space", "ab", IDENTIFIER_RULE)),
        (("Prompt", "greeter", "1.0.0", ""), "invalid card ref space: ", _details("space", "", IDENTIFIER_RULE)),
        # The name is checked before the space.
        (("Prompt", "ab", "1.0.0", "cd"), "invalid card ref name: ab", _details("name", "ab", IDENTIFIER_RULE)),
        (("Prompt", "greeter", "1.0.0", "team", "0190a6e1-7f4e-4c3a-9b2d-5e6f7a8b9c0d"),
         "invalid card ref uid: 0190a6e1-7f4e-4c3a-9b2d-5e6f7a8b9c0d",
         _details("uid", "0190a6e1-7f4e-4c3a-9b2d-5e6f7a8b9c0d", "identifier must be a UUIDv7")),
        (("Prompt", "greeter", "1.0.0", "team", "not-a-uuid"), "invalid card ref uid: not-a-uuid",
         _details("uid", "not-a-uuid", "identifier must be a UUIDv7")),
        (("Prompt", "greeter", "1.0.0", "team", "(" + UID + ")"), "invalid card ref uid: (" + UID + ")",
         _details("uid", "(" + UID + ")", "identifier must be a UUIDv7")),
    ],
)
def test_constructor_refusals(args, message, details):
    kind, name, version, *rest = args
    space = rest[0] if rest else "team"
    uid = rest[1] if len(rest) > 1 else None
    with pytest.raises(VelkError) as raised:
        CardRef(kind, name, version, space=space, uid=uid)
    assert raised.value.code == "VELK_SPEC_400_VALIDATION"
    assert raised.value.message == message
    assert raised.value.details == details
    assert list(raised.value.details) == list(details)


def test_version_refusal_carries_the_parser_text():
    with pytest.raises(VelkError) as raised:
        CardRef("Prompt", "greeter", "1.2", space="team")
    assert raised.value.message == "invalid card ref version: 1.2"
    assert raised.value.details["field"] == "version"
    assert raised.value.details["source"].startswith("invalid semantic version: ")


@pytest.mark.parametrize(
    "call",
    [
        lambda: CardRef("Prompt", "greeter", "1.0.0"),
        lambda: CardRef("Prompt", "greeter", "1.0.0", "team"),
        lambda: CardRef("Prompt", "greeter", space="team"),
        lambda: CardRef("Prompt", 5, "1.0.0", space="team"),
        lambda: CardRef("Prompt", "greeter", b"1.0.0", space="team"),
        lambda: CardRef("Prompt", "greeter", "1.0.0", space=None),
        lambda: CardRef("Prompt", "greeter", "1.0.0", space="team", uid=5),
        # Argument types are checked before the kind.
        lambda: CardRef(3, "greeter", "1.0.0", space=None),
    ],
)
def test_argument_failures_are_type_errors(call):
    with pytest.raises(TypeError):
        call()


def test_to_dict_order_and_json_form():
    ref = CardRef(CardKind.Agent, "helper", "2.0.0", space="team", uid=UID)
    as_dict = ref.to_dict()
    assert list(as_dict) == ["kind", "name", "version", "space", "uid"]
    assert as_dict == {"kind": "Agent", "name": "helper", "version": "2.0.0", "space": "team", "uid": UID}
    assert ref.to_dict() is not as_dict
    assert json.loads(json.dumps(as_dict)) == as_dict


def test_text_forms():
    ref = CardRef("Mcp", "tools", "1.0.0", space="team", uid=UID.upper())
    assert str(ref) == "team/Mcp/tools@1.0.0#" + UID.upper()
    assert repr(ref) == f"CardRef(kind='Mcp', name='tools', version='1.0.0', space='team', uid='{UID.upper()}')"
    plain = CardRef("Mcp", "tools", "1.0.0", space="team")
    assert repr(plain) == "CardRef(kind='Mcp', name='tools', version='1.0.0', space='team', uid=None)"


def test_equality_only_between_references():
    ref = CardRef("Prompt", "greeter", "1.0.0", space="team", uid=UID)
    assert ref == CardRef("Prompt", "greeter", "1.0.0", space="team", uid=UID)
    assert not ref != CardRef("Prompt", "greeter", "1.0.0", space="team", uid=UID)
    for other in (
        CardRef("Prompt", "greeter", "1.0.0", space="team", uid=UID.upper()),
        CardRef("Prompt", "greeter", "1.0.0", space="team"),
        CardRef("Agent", "greeter", "1.0.0", space="team", uid=UID),
        CardRef("Prompt", "greeter", "1.0.1", space="team", uid=UID),
        CardRef("Prompt", "greeter", "1.0.0", space="other", uid=UID),
        CardRef("Prompt", "greeter-2", "1.0.0", space="team", uid=UID),
    ):
        assert ref != other and not ref == other
    assert ref != str(ref)
    assert ref != ref.to_dict()
    with pytest.raises(TypeError):
        ref < ref  # noqa: B015
    with pytest.raises(TypeError):
        hash(ref)


def test_references_are_read_only():
    ref = CardRef("Prompt", "greeter", "1.0.0", space="team")
    with pytest.raises(AttributeError):
        ref.name = "other"
