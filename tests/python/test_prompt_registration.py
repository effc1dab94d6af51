"""What velk.prompt holds and how its classes behave as types."""

import pytest

import velk._velk as native
import velk.prompt as prompt_module
from prompt_support import PROMPT_MODULE_NAMES
from velk.prompt import MediaRef, Prompt, ResponseFormat


def test_module_lists_the_error_classes_then_the_prompt_classes_in_order():
    names = native.prompt.__all__
    assert names == PROMPT_MODULE_NAMES
    assert len(names) == 110
    assert prompt_module.__all__ == names + ["PromptReference", "PromptCard", "PromptCardMetadata"]
    assert prompt_module.Prompt is native.prompt.Prompt


def test_cards_prompt_module_shares_the_class_objects():
    assert native.cards.prompt.__all__[:110] == native.prompt.__all__
    assert native.cards.prompt.MediaRef is native.prompt.MediaRef
    assert native.cards.prompt.Prompt is native.prompt.Prompt


@pytest.mark.parametrize("cls", [Prompt, MediaRef, ResponseFormat])
def test_classes_live_in_velk_prompt_and_cannot_be_derived(cls):
    assert cls.__module__ == "velk.prompt"
    assert cls.__bases__ == (object,)
    with pytest.raises(TypeError):
        type("Derived", (cls,), {})


def test_only_prompt_can_be_called():
    with pytest.raises(TypeError):
        MediaRef()
    with pytest.raises(TypeError):
        ResponseFormat()
    assert isinstance(Prompt("x", "m", provider="openai"), Prompt)
