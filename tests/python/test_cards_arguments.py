"""velk.cards.VersionBump and the load and save argument classes."""

import pytest

from velk import VelkError
from velk.cards import DataLoadArgs, DataSaveArgs, ModelLoadArgs, ModelSaveArgs, VersionBump


def test_version_bumps_compare_by_variant_and_texts():
    assert VersionBump.Patch == VersionBump.Patch
    assert VersionBump.Major is VersionBump.Major
    assert VersionBump.Major != VersionBump.Minor
    assert VersionBump.pre("rc") == VersionBump.pre("rc")
    assert VersionBump.pre("rc") != VersionBump.pre("beta")
    assert VersionBump.pre("x") != VersionBump.build("x")
    assert VersionBump.pre_build("rc", "7") == VersionBump.pre_build("rc", "7")
    assert VersionBump.pre_build("rc", "7") != VersionBump.pre_build("rc", "8")
    assert VersionBump.Major != "Major"
    assert not (VersionBump.Major == "Major")
    with pytest.raises(TypeError):
        VersionBump.Major < VersionBump.Minor  # noqa: B015
    with pytest.raises(TypeError):
        hash(VersionBump.Patch)
    with pytest.raises(TypeError):
        VersionBump()


def test_version_bump_arguments_must_be_texts():
    with pytest.raises(TypeError, match="^argument 'identifier': "):
        VersionBump.pre(1)
    with pytest.raises(TypeError, match="^argument 'build': "):
        VersionBump.pre_build("rc", None)
    assert VersionBump.__doc__ == "Python version bump used by registration."
    assert VersionBump.pre.__doc__.startswith("Create a pre-release bump.")
    assert VersionBump.pre.__text_signature__ == "(identifier)"


@pytest.mark.parametrize("cls", [DataLoadArgs, ModelLoadArgs, ModelSaveArgs, DataSaveArgs])
def test_options_are_a_shallow_copy_held_as_one_dictionary(cls):
    assert cls().to_dict() == {}
    given = {"b": [1], "a": 2}
    made = cls(given)
    assert made.to_dict() == given and made.to_dict() is not given
    assert list(made.to_dict()) == ["b", "a"]
    assert made.to_dict()["b"] is given["b"]
    made.to_dict()["c"] = 3
    assert made.to_dict() == {"b": [1], "a": 2, "c": 3}
    assert cls([("k", "v")]).to_dict() == {"k": "v"}
    assert cls(None).to_dict() == {}


def test_copy_bytes_overrides_the_item_of_values():
    assert DataSaveArgs({"copy_bytes": False}, copy_bytes=True).to_dict() == {"copy_bytes": True}
    assert DataSaveArgs({"copy_bytes": False}, copy_bytes=None).to_dict() == {"copy_bytes": False}
    assert DataSaveArgs(copy_bytes=False).to_dict() == {"copy_bytes": False}
    with pytest.raises(TypeError, match="^argument 'copy_bytes': "):
        DataSaveArgs(copy_bytes=1)


@pytest.mark.parametrize("values,source", [
    (5, "TypeError: 'int' object is not iterable"),
    ([1], "TypeError: cannot convert dictionary update sequence element #0 to a sequence"),
])
def test_values_the_builtin_dict_refuses_are_the_boundarys_failure(values, source):
    with pytest.raises(VelkError) as caught:
        DataLoadArgs(values)
    assert (caught.value.code, caught.value.message, caught.value.details) == (
        "VELK_SPEC_500_INTERNAL", "Python boundary failed", {"source": source})


def test_the_argument_classes_are_documented():
    assert DataLoadArgs.__text_signature__ == "(values=None)"
    assert DataSaveArgs.__text_signature__ == "(values=None, copy_bytes=None)"
    assert DataSaveArgs.__doc__.endswith("Typed Python options passed to `DataCard` interface `save` calls.")
    assert ModelLoadArgs.to_dict.__doc__.endswith("Return the options as a Python dictionary for interface calls.")
    assert DataSaveArgs.to_dict.__doc__.endswith("Return the options as a Python dictionary for the data interface.")
