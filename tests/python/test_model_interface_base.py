"""ModelInterface of velk.model: the base class Python code subclasses, its
refusing save and load, and the default from_metadata."""

import pathlib

import pytest

from velk._velk import VelkError
from velk.model import ModelInterface


def test_base_accepts_any_arguments_and_is_custom():
    assert ModelInterface().kind == "Custom"
    assert ModelInterface(1, 2, option="x").kind == "Custom"
    assert ModelInterface.__text_signature__ == "(*args, **kwargs)"
    assert ModelInterface.__doc__ == (
        "Base class for Python model interfaces.\n\nSubclass this class to provide custom Python-only model "
        "materialization.\nCustom subclasses must override `save` and `load`; the base implementations\nraise "
        "validation errors so missing overrides fail loudly.")
    assert ModelInterface.__module__ == "velk.model"


def test_docstrings_of_the_members():
    assert ModelInterface.save.__text_signature__ == "($self, path, save_kwargs=None)"
    assert ModelInterface.load.__text_signature__ == "($self, path, load_kwargs=None)"
    assert ModelInterface.from_metadata.__text_signature__ == "($cls, metadata)"
    assert ModelInterface.save.__doc__ == "Save custom model bytes into a local `ModelCard` artifact directory."
    assert ModelInterface.from_metadata.__doc__ == "Build an interface instance from serialized `ModelCard` metadata."
    assert ModelInterface.kind.__doc__ == "Return the stable interface kind used in `ModelCard` metadata."


def test_subclass_with_its_own_initialiser():
    class Booster(ModelInterface):
        def __init__(self, rounds, tag=None):
            super().__init__(rounds, tag=tag)
            self.rounds = rounds

    booster = Booster(3, tag="t")
    assert (booster.kind, booster.rounds) == ("Custom", 3)
    assert isinstance(booster, ModelInterface)


def test_default_from_metadata_builds_without_arguments():
    class Plain(ModelInterface):
        pass

    rebuilt = Plain.from_metadata({"ignored": True})
    assert type(rebuilt) is Plain and rebuilt.kind == "Custom"


def test_default_from_metadata_returns_whatever_the_class_gives():
    class Factory(ModelInterface):
        def __new__(cls):
            return "not an interface"

    assert Factory.from_metadata(None) == "not an interface"


def test_default_from_metadata_names_the_constructor_failure():
    class NeedsArgument(ModelInterface):
        def __init__(self, required):
            super().__init__()

    with pytest.raises(VelkError) as caught:
        NeedsArgument.from_metadata(None)
    error = caught.value
    assert error.code == "VELK_MODEL_400_VALIDATION"
    assert error.message == (
        "custom ModelInterface class could not be reconstructed from metadata with the default from_metadata "
        "implementation; override from_metadata(cls, metadata): TypeError: "
        "test_default_from_metadata_names_the_constructor_failure.<locals>.NeedsArgument.__init__() missing 1 "
        "required positional argument: 'required'")


def test_from_metadata_requires_its_argument():
    with pytest.raises(TypeError, match="metadata"):
        ModelInterface.from_metadata()


def test_base_save_and_load_refuse_and_touch_nothing(tmp_path):
    base = ModelInterface()
    target = tmp_path / "artifact"
    with pytest.raises(VelkError) as caught:
        base.save(target)
    assert (caught.value.code, caught.value.message) == (
        "VELK_MODEL_400_VALIDATION",
        "ModelInterface.save must be implemented by a concrete interface",
    )
    with pytest.raises(VelkError) as caught:
        base.load(str(target), {"anything": 1})
    assert (caught.value.code, caught.value.message) == (
        "VELK_MODEL_400_VALIDATION",
        "ModelInterface.load must be implemented by a concrete interface",
    )
    assert not target.exists()


@pytest.mark.parametrize(
    "call, argument",
    [
        (lambda base, tmp: base.save(42), "path"),
        (lambda base, tmp: base.save(tmp, []), "save_kwargs"),
        (lambda base, tmp: base.load(b"/tmp"), "path"),
        (lambda base, tmp: base.load(tmp, load_kwargs="x"), "load_kwargs"),
    ],
)
def test_argument_errors_come_before_the_refusal(tmp_path, call, argument):
    with pytest.raises(TypeError, match=f"argument '{argument}'"):
        call(ModelInterface(), tmp_path)


def test_keyword_dict_subclasses_are_accepted(tmp_path):
    class Options(dict):
        pass

    with pytest.raises(VelkError, match="must be implemented"):
        ModelInterface().save(tmp_path, save_kwargs=Options(a=1))


def test_python_subclass_overrides_save_and_load(tmp_path):
    class Weights(ModelInterface):
        def __init__(self, weights=""):
            super().__init__()
            self.weights = weights

        def save(self, path, save_kwargs=None):
            pathlib.Path(path, "weights.txt").write_text(self.weights)

        def load(self, path, load_kwargs=None):
            self.weights = pathlib.Path(path, "weights.txt").read_text()

    Weights("0.5").save(tmp_path)
    loaded = Weights.from_metadata({})
    loaded.load(tmp_path)
    assert (loaded.kind, loaded.weights) == ("Custom", "0.5")


MODEL_CLASSES = [
    "ModelInterface",
    "SklearnInterface",
    "XgboostInterface",
    "LightgbmInterface",
    "CatboostInterface",
    "TorchInterface",
    "LightningInterface",
    "TensorflowInterface",
    "HuggingfaceInterface",
]


def test_model_module_lists_the_classes_in_order():
    import velk._velk.cards as native_cards
    import velk.model as model

    names = list(native_cards.model.__all__)
    # The interfaces come right before the model's value classes.
    interfaces_end = names.index("ModelSignature")
    assert names[interfaces_end - len(MODEL_CLASSES):interfaces_end] == MODEL_CLASSES
    for name in MODEL_CLASSES:
        cls = getattr(native_cards.model, name)
        assert cls is getattr(model, name)
        assert cls.__module__ == "velk.model" and cls.__qualname__ == name


@pytest.mark.parametrize("name", MODEL_CLASSES[1:])
def test_framework_classes_derive_from_the_base_and_are_final(name):
    import velk.model as model

    cls = getattr(model, name)
    assert cls.__bases__ == (ModelInterface,)
    with pytest.raises(TypeError):
        type("Sub", (cls,), {})


def test_model_and_data_classes_are_unrelated():
    import velk.data as data
    import velk.model as model

    assert not issubclass(model.SklearnInterface, data.DataInterface)
    assert not issubclass(data.PandasInterface, ModelInterface)
