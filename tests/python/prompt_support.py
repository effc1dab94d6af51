"""Helpers shared by the prompt test files."""

import pytest

from velk.prompt import VelkError


def raised(call, *args, error_class=VelkError, **kwargs):
    """The VelkError a call raises, as (code, message, details)."""
    with pytest.raises(error_class) as caught:
        call(*args, **kwargs)
    error = caught.value
    return error.code, error.message, error.details


def body(prompt):
    """The native body of a prompt built by the constructors (its dump holds the body)."""
    return prompt.model_dump()["body"]
