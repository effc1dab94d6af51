"""Role (declared module velk.session) and FinishReason of velk._velk.agent:
one object per value, equality with integers only, no ordering, no hash."""

import operator

import pytest

from velk._velk.agent import FinishReason, Role

ROLES = [("System", 0, "system"), ("User", 1, "user"), ("Assistant", 2, "assistant"), ("Tool", 3, "tool")]
REASONS = [("ModelStopped", 0), ("MaxIterations", 1), ("CallbackAborted", 2), ("ProviderError", 3),
           ("ToolError", 4), ("Timeout", 5)]


class Index:
    """An object that offers an integer index and nothing else."""

    def __init__(self, value):
        self.value = value

    def __index__(self):
        return self.value


def test_classes_are_declared_where_the_package_offers_them():
    assert (Role.__module__, Role.__name__, Role.__doc__) == ("velk.session", "Role", "Role of one session turn.")
    assert (FinishReason.__module__, FinishReason.__name__, FinishReason.__doc__) == (
        "velk.agent", "FinishReason", "Why an agent run terminated.")
    for cls in (Role, FinishReason):
        assert cls.__bases__ == (object,)
        with pytest.raises(TypeError):
            cls()


@pytest.mark.parametrize("name, number, text", ROLES)
def test_role_values(name, number, text):
    value = getattr(Role, name)
    assert value is getattr(Role, name)
    assert str(value) == text
    assert repr(value) == "Role." + name
    assert int(value) == number
    assert value == number and value == Index(number) and not value != number
    assert value != number + 1
    assert [other for other, *_ in ROLES if getattr(Role, other) == value] == [name]


@pytest.mark.parametrize("name, number", REASONS)
def test_finish_reason_values(name, number):
    value = getattr(FinishReason, name)
    assert value is getattr(FinishReason, name)
    assert repr(value) == str(value) == "FinishReason." + name
    assert int(value) == number
    assert value == number and value == Index(number)
    assert [other for other, _ in REASONS if getattr(FinishReason, other) == value] == [name]


def test_booleans_count_as_their_integers_and_texts_never_compare():
    assert Role.User == True  # noqa: E712
    assert Role.System == False  # noqa: E712
    assert FinishReason.ModelStopped == False  # noqa: E712
    assert Role.User != "user"
    assert not Role.User == "user"
    assert Role.User != 1.0
    assert FinishReason.Timeout != "timeout"


def test_integers_beyond_64_bits_are_unequal_without_raising():
    assert not Role.User == 2**70
    assert Role.User != 2**70
    assert Role.User != -(2**70)
    assert not FinishReason.Timeout == Index(2**64 + 5)


def test_a_value_of_the_other_class_is_never_equal():
    # Neither class offers an integer index, so the two fall back to identity.
    assert Role.Tool != FinishReason.ProviderError
    assert not FinishReason.ProviderError == Role.Tool
    assert Role.Tool != Role.System


@pytest.mark.parametrize("compare", [operator.lt, operator.le, operator.gt, operator.ge])
def test_ordering_is_refused(compare):
    with pytest.raises(TypeError):
        compare(Role.System, Role.User)
    with pytest.raises(TypeError):
        compare(FinishReason.Timeout, 5)
    with pytest.raises(TypeError):
        compare(0, Role.System)


def test_values_are_unhashable():
    for value in (Role.Tool, FinishReason.Timeout):
        with pytest.raises(TypeError):
            hash(value)
        with pytest.raises(TypeError):
            {value}
        with pytest.raises(TypeError):
            {value: 1}


def test_instances_hold_no_attributes_of_their_own():
    with pytest.raises(AttributeError):
        Role.User.extra = 1
