"""TensorflowInterface of velk.model: a Keras model saved as `model.keras`
or exported as the SavedModel directory `savedmodel`, and loaded back.

TensorFlow is not installed here: the tests put a small stand-in package
named `tensorflow` on sys.path that has the few calls the interface makes
(`Model.save`, `Model.export`, `keras.models.load_model`,
`saved_model.load`) and records how they were called."""

import json
import pathlib
import sys
import textwrap

import pytest
from model_support import error_of, files_under, run_without

from velk.model import ModelInterface, TensorflowInterface

STAND_IN = '''
import json
import pathlib

__version__ = "2.99.0"
calls = []


class Sequential:
    def __init__(self, weights):
        self.weights = list(weights)

    def predict(self, rows):
        return [sum(w * v for w, v in zip(self.weights, row)) for row in rows]

    def save(self, filepath):
        calls.append(("save", type(filepath).__name__))
        # Keras refuses a file name without the .keras extension.
        if pathlib.Path(filepath).suffix != ".keras":
            raise ValueError("The filepath must end in .keras")
        pathlib.Path(filepath).write_text(json.dumps(self.weights))

    def export(self, filepath):
        calls.append(("export", type(filepath).__name__))
        directory = pathlib.Path(filepath)
        directory.mkdir(parents=True, exist_ok=True)
        (directory / "saved_model.pb").write_text(json.dumps(self.weights))


class _Models:
    @staticmethod
    def load_model(filepath):
        calls.append(("load_model", type(filepath).__name__))
        return Sequential(json.loads(pathlib.Path(filepath).read_text()))


class keras:
    models = _Models


class saved_model:
    @staticmethod
    def load(export_dir):
        calls.append(("saved_model.load", type(export_dir).__name__))
        return Sequential(json.loads((pathlib.Path(export_dir) / "saved_model.pb").read_text()))
'''

ROWS = [[1.0, 2.0], [0.5, -1.0]]


@pytest.fixture
def tensorflow(tmp_path_factory, monkeypatch):
    package = tmp_path_factory.mktemp("stand_in") / "tensorflow"
    package.mkdir(parents=True)
    (package / "__init__.py").write_text(textwrap.dedent(STAND_IN))
    monkeypatch.syspath_prepend(str(package.parent))
    monkeypatch.delitem(sys.modules, "tensorflow", raising=False)
    import tensorflow

    yield tensorflow
    sys.modules.pop("tensorflow", None)


def test_defaults_without_tensorflow():
    result = run_without(["tensorflow"], """
        import json
        from velk.model import TensorflowInterface
        interface = TensorflowInterface()
        print(json.dumps([interface.kind, interface.save_format, interface.framework_version, interface.has_model]))
    """)
    assert result == ["Tensorflow", "keras", "unknown", False]
    assert TensorflowInterface.__bases__ == (ModelInterface,)
    assert TensorflowInterface.__text_signature__ == '(*, model=None, preprocessor=None, save_format="keras")'


@pytest.mark.parametrize("text, token", [("Keras", "keras"), (" SavedModel ", "savedmodel"),
                                         ("saved-model", "savedmodel"), ("SAVED_MODEL", "savedmodel")])
def test_save_format_is_normalised(text, token):
    assert TensorflowInterface(save_format=text).save_format == token


@pytest.mark.parametrize("text, got", [("h5", "h5"), (" H5 ", "h5")])
def test_unknown_save_format_is_refused(text, got):
    assert error_of(lambda: TensorflowInterface(save_format=text)) == (
        "VELK_DATA_400_INVALID_INTERFACE_OPTION",
        f'invalid save_format value "{got}"; expected one of: keras, savedmodel',
        {"field": "save_format", "got": got, "accepted": ["keras", "savedmodel"]},
    )
    with pytest.raises(TypeError, match="argument 'save_format'"):
        TensorflowInterface(save_format=None)


def test_keras_round_trip(tensorflow, tmp_path):
    model = tensorflow.Sequential([2.0, 3.0])
    interface = TensorflowInterface(model=model, preprocessor={"scale": 1})
    assert (interface.framework_version, interface.model_subtype) == ("2.99.0", "Sequential")
    interface.save(tmp_path / "a" / "b", {"ignored": 1})
    assert files_under(tmp_path / "a" / "b") == ["model.keras", "preprocessor.joblib"]

    loaded = TensorflowInterface()
    loaded.load(tmp_path / "a" / "b")
    assert (loaded.has_model, loaded.model_subtype) == (True, None)
    assert tensorflow.calls == [("save", "PosixPath"), ("load_model", "PosixPath")]
    loaded.save(tmp_path / "again")
    assert tensorflow.keras.models.load_model(tmp_path / "again" / "model.keras").predict(ROWS) == model.predict(ROWS)


def test_savedmodel_round_trip(tensorflow, tmp_path):
    model = tensorflow.Sequential([1.0, -1.0])
    TensorflowInterface(model=model, save_format="savedmodel").save(tmp_path)
    assert files_under(tmp_path) == ["savedmodel/saved_model.pb"]
    loaded = TensorflowInterface(save_format="saved_model")
    loaded.load(tmp_path)
    assert tensorflow.calls == [("export", "PosixPath"), ("saved_model.load", "PosixPath")]
    loaded.save(tmp_path / "again")
    reread = tensorflow.saved_model.load(tmp_path / "again" / "savedmodel")
    assert reread.predict(ROWS) == model.predict(ROWS)


def test_layout_follows_the_interface_not_the_directory(tensorflow, tmp_path):
    TensorflowInterface(model=tensorflow.Sequential([1.0]), save_format="savedmodel").save(tmp_path)
    TensorflowInterface(model=tensorflow.Sequential([5.0])).save(tmp_path)
    keras = TensorflowInterface()
    keras.load(tmp_path)
    assert tensorflow.calls[-1] == ("load_model", "PosixPath")

    only_keras = tmp_path / "only_keras"
    TensorflowInterface(model=tensorflow.Sequential([1.0])).save(only_keras)
    saved = TensorflowInterface(save_format="savedmodel")
    code, message, _ = error_of(lambda: saved.load(only_keras))
    assert "FileNotFoundError" in message and saved.has_model is False


def test_load_without_preprocessor_file_drops_the_held_one(tensorflow, tmp_path):
    TensorflowInterface(model=tensorflow.Sequential([1.0])).save(tmp_path)
    interface = TensorflowInterface(model=tensorflow.Sequential([1.0]), preprocessor={"a": 1})
    interface.load(tmp_path)
    interface.save(tmp_path / "again")
    assert files_under(tmp_path / "again") == ["model.keras"]


def test_failing_save_keeps_the_earlier_file(tensorflow, tmp_path):
    TensorflowInterface(model=tensorflow.Sequential([1.0])).save(tmp_path)

    class Broken(tensorflow.Sequential):
        def save(self, filepath):
            pathlib.Path(filepath).write_text("partial")
            raise OSError("disk full")

    code, message, _ = error_of(lambda: TensorflowInterface(model=Broken([9.0])).save(tmp_path))
    assert "disk full" in message
    assert json.loads((tmp_path / "model.keras").read_text()) == [1.0]
    assert files_under(tmp_path) == ["model.keras"]


def test_save_without_model_creates_nothing(tmp_path):
    assert error_of(lambda: TensorflowInterface().save(tmp_path / "x")) == (
        "VELK_MODEL_400_VALIDATION", "TensorflowInterface.save requires `model` to be set", {})
    assert not (tmp_path / "x").exists()


def test_without_tensorflow_save_and_load_are_unavailable(tmp_path):
    result = run_without(["tensorflow"], f"""
        import json
        from velk._velk import VelkError
        from velk.model import TensorflowInterface
        interface = TensorflowInterface(model=object())
        out = []
        for call in (lambda: interface.save({str(tmp_path / 'x')!r}), lambda: interface.load({str(tmp_path)!r})):
            try:
                call()
            except VelkError as error:
                out.append([error.code, error.message])
        print(json.dumps(out))
    """)
    expected = ["VELK_MODEL_501_SERIALIZER_UNAVAILABLE",
                "required serializer unavailable: velk[tensorflow] (missing import: tensorflow)"]
    assert result == [expected, expected]
    assert not (tmp_path / "x").exists()
