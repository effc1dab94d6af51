"""DataInterface of velk.data: the base class Python code subclasses, its
refusing save and load, the default from_metadata, and the fixed class set
of the data submodule."""

import pathlib

import pytest

import velk._velk.cards as native_cards
import velk.data as data
from velk._velk import VelkError
from velk.data import DataInterface, DataStats

INTERFACE_CLASSES = [
    "DataInterface",
    "PandasInterface",
    "PolarsInterface",
    "ArrowInterface",
    "ParquetInterface",
    "NumpyInterface",
    "TorchInterface",
    "SqlInterface",
    "JsonlInterface",
    "ImageInterface",
    "TextInterface",
    "HuggingfaceInterface",
]

# Constructor arguments a class cannot do without.
REQUIRED_ARGUMENTS = {"SqlInterface": {"dialect": "sqlite"}, "HuggingfaceInterface": {"dataset_id": "d"}}


def test_base_accepts_any_arguments_and_is_custom():
    assert DataInterface().kind == "Custom"
    assert DataInterface(1, option="x").kind == "Custom"
    assert DataInterface.__text_signature__ == "(*args, **kwargs)"
    assert DataInterface.__doc__.startswith("Base class for Python data interfaces.")


def test_subclass_with_its_own_initialiser():
    class Rows(DataInterface):
        def __init__(self, rows, tag=None):
            super().__init__(rows, tag=tag)
            self.rows = rows

    rows = Rows([1, 2], tag="t")
    assert (rows.kind, rows.rows) == ("Custom", [1, 2])
    assert isinstance(rows, DataInterface)


def test_default_from_metadata_builds_without_arguments():
    class Plain(DataInterface):
        pass

    rebuilt = Plain.from_metadata({"anything": 1})
    assert type(rebuilt) is Plain and rebuilt.kind == "Custom"
    numpy_interface = data.NumpyInterface.from_metadata({"format": "npz"})
    assert type(numpy_interface) is data.NumpyInterface
    assert (numpy_interface.format, numpy_interface.has_source) == ("npy", False)


def test_default_from_metadata_names_the_constructor_failure():
    class NeedsArgument(DataInterface):
        def __init__(self, required):
            super().__init__()

    with pytest.raises(VelkError) as caught:
        NeedsArgument.from_metadata(None)
    error = caught.value
    assert error.code == "VELK_DATA_400_VALIDATION"
    assert error.message.startswith("custom DataInterface class could not be reconstructed from metadata")
    assert error.message.endswith("missing 1 required positional argument: 'required'")
    assert "TypeError: " in error.message


def test_base_save_and_load_refuse_and_touch_nothing(tmp_path):
    base = DataInterface()
    with pytest.raises(VelkError) as caught:
        base.save(tmp_path)
    assert (caught.value.code, caught.value.message) == (
        "VELK_DATA_400_VALIDATION",
        "DataInterface.save must be implemented by a concrete interface",
    )
    with pytest.raises(VelkError, match="DataInterface.load must be implemented by a concrete interface"):
        base.load(str(tmp_path), {"allow_remote": True})
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize(
    "call, argument",
    [
        (lambda base, tmp: base.save(5), "path"),
        (lambda base, tmp: base.save(tmp, []), "save_kwargs"),
        (lambda base, tmp: base.load(b"/tmp"), "path"),
        (lambda base, tmp: base.load(tmp, load_kwargs="x"), "load_kwargs"),
    ],
)
def test_argument_errors_come_before_the_refusal(tmp_path, call, argument):
    with pytest.raises(TypeError, match=f"argument '{argument}'"):
        call(DataInterface(), tmp_path)


def test_receiver_is_checked():
    with pytest.raises(TypeError, match="DataInterface"):
        DataInterface.save(object(), "/tmp")


def test_python_subclass_overrides_save_and_load(tmp_path):
    class Text(DataInterface):
        def __init__(self, text=""):
            super().__init__()
            self.text = text

        def save(self, path, save_kwargs=None):
            target = pathlib.Path(path) / "data" / "custom"
            target.parent.mkdir(parents=True)
            target.write_text(self.text)
            return DataStats(len(self.text), "0" * 64)

        def load(self, path, load_kwargs=None):
            self.text = (pathlib.Path(path) / "data" / "custom").read_text()

    stats = Text("hello").save(tmp_path)
    loaded = Text.from_metadata({})
    loaded.load(tmp_path)
    assert (stats.byte_count, loaded.text) == (5, "hello")


def test_data_module_lists_the_classes_in_order():
    names = list(native_cards.data.__all__)
    classes = INTERFACE_CLASSES + ["Dim", "FieldSpec", "DataSchema", "Split", "DataStats", "DataCard",
                                   "DataCardMetadata"]
    assert names[-len(classes):] == classes
    for name in classes:
        cls = getattr(native_cards.data, name)
        assert cls is getattr(data, name)
        assert cls.__module__ == "velk.data" and cls.__qualname__ == name


@pytest.mark.parametrize("name", INTERFACE_CLASSES[1:] + ["Dim", "FieldSpec", "DataSchema", "DataStats"])
def test_only_the_base_can_be_subclassed(name):
    with pytest.raises(TypeError):
        type("Sub", (getattr(data, name),), {})


@pytest.mark.parametrize("name", INTERFACE_CLASSES[1:])
def test_built_in_interfaces_derive_from_the_base(name):
    cls = getattr(data, name)
    assert cls.__bases__ == (DataInterface,)
    assert cls(**REQUIRED_ARGUMENTS.get(name, {})).kind == name.removesuffix("Interface")
