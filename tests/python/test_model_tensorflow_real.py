"""TensorflowInterface of velk.model against the real TensorFlow package:
Keras models written as `model.keras` by Keras itself or exported as the
SavedModel directory `savedmodel`, read back by `keras.models.load_model`
and `tf.saved_model.load`, with the predictions of the loaded models equal
to those of the original.

The package is too large for CI, which runs the stand-in suite of
test_model_tensorflow.py instead; this file is skipped wherever TensorFlow
is not installed. To run it, install `tensorflow-cpu` into an environment
that has the velk package, numpy and pytest, and run pytest on this file."""

import zipfile

import numpy as np
import pytest
from model_support import error_of

from velk.model import ModelCard, ModelCardMetadata, ModelSignature, TensorflowInterface

tf = pytest.importorskip("tensorflow", reason="the real TensorFlow package is not installed")
if not hasattr(tf, "saved_model") or not hasattr(getattr(tf, "keras", None), "layers"):
    pytest.skip("the importable tensorflow module is not the real package", allow_module_level=True)

UID = "01890a5d-ac96-774b-bcce-b302099a8057"


@pytest.fixture(scope="module")
def rows():
    return np.random.default_rng(7).normal(3.0, 2.0, size=(8, 3)).astype("float32")


def dense_model(seed):
    tf.keras.utils.set_random_seed(seed)
    return tf.keras.Sequential([tf.keras.Input(shape=(3,)), tf.keras.layers.Dense(4, activation="relu"),
                                tf.keras.layers.Dense(1)])


@pytest.fixture(scope="module")
def model():
    return dense_model(1)


@pytest.fixture(scope="module")
def scaler(rows):
    layer = tf.keras.layers.Normalization(axis=-1)
    layer.adapt(rows)
    return layer


@pytest.fixture(scope="module")
def metadata(rows):
    return ModelCardMetadata(task_type="regression",
                             signature=ModelSignature.from_data(inputs=rows, outputs=np.zeros((8, 1), "float32")))


def predict(model, rows):
    """What a Keras model, or the object that `tf.saved_model.load` rebuilds
    from an exported one (its `serve` endpoint), gives for `rows`."""
    if hasattr(model, "predict"):
        return model.predict(rows, verbose=0)
    return model.serve(tf.constant(rows)).numpy()


def held(interface, metadata):
    """The model and preprocessor an interface holds; the interfaces have no
    getter of their own for them, a card built around one does."""
    card = ModelCard(interface, metadata=metadata)
    return card.model, card.preprocessor


def entries(directory):
    return sorted(str(path.relative_to(directory)) for path in directory.rglob("*"))


def test_keras_file_round_trip(tmp_path, model, scaler, rows, metadata):
    interface = TensorflowInterface(model=model, preprocessor=scaler)
    assert (interface.framework_version, interface.model_subtype) == (tf.__version__, "Sequential")
    target = tmp_path / "a" / "b"
    assert interface.save(target, {"ignored": 1}) is None
    assert entries(target) == ["model.keras", "preprocessor.joblib"]
    assert zipfile.is_zipfile(target / "model.keras")
    np.testing.assert_allclose(predict(tf.keras.models.load_model(target / "model.keras"), rows),
                               predict(model, rows), rtol=1e-6)

    loaded = TensorflowInterface()
    assert loaded.load(target) is None
    assert (loaded.has_model, loaded.model_subtype, loaded.save_format) == (True, None, "keras")
    live, preprocessor = held(loaded, metadata)
    assert isinstance(live, tf.keras.Sequential) and live is not model
    np.testing.assert_allclose(predict(live, rows), predict(model, rows), rtol=1e-6)
    assert isinstance(preprocessor, tf.keras.layers.Normalization)
    np.testing.assert_allclose(preprocessor(rows).numpy(), scaler(rows).numpy(), rtol=1e-6)


@pytest.mark.parametrize("save_format", ["savedmodel", " Saved-Model "])
def test_savedmodel_directory_round_trip(tmp_path, model, rows, metadata, save_format):
    interface = TensorflowInterface(model=model, save_format=save_format)
    assert interface.save_format == "savedmodel"
    interface.save(tmp_path)
    written = entries(tmp_path)
    assert [entry for entry in written if "/" not in entry] == ["savedmodel"]
    assert {"savedmodel/saved_model.pb", "savedmodel/variables/variables.index"} <= set(written)
    np.testing.assert_allclose(predict(tf.saved_model.load(tmp_path / "savedmodel"), rows), predict(model, rows),
                               rtol=1e-6)

    loaded = TensorflowInterface(save_format="SAVED_MODEL")
    loaded.load(tmp_path)
    live, preprocessor = held(loaded, metadata)
    assert preprocessor is None and not hasattr(live, "predict")
    np.testing.assert_allclose(predict(live, rows), predict(model, rows), rtol=1e-6)

    # What TensorFlow rebuilds from the directory has no `export` of its own,
    # so such an interface cannot write the directory again.
    code, message, details = error_of(lambda: loaded.save(tmp_path / "again"))
    assert (code, details["python_exception"]) == ("VELK_AGENT_422_VALIDATION", "AttributeError")
    assert "'export'" in message
    assert entries(tmp_path / "again") == []


def test_layout_follows_the_interface_not_the_directory(tmp_path, rows, metadata):
    first, second = dense_model(2), dense_model(3)
    assert not np.allclose(predict(first, rows), predict(second, rows))
    TensorflowInterface(model=first).save(tmp_path)
    # A second export over the directory replaces the first one.
    TensorflowInterface(model=first, save_format="savedmodel").save(tmp_path)
    TensorflowInterface(model=second, save_format="savedmodel").save(tmp_path)
    for save_format, expected in (("keras", first), ("savedmodel", second)):
        interface = TensorflowInterface(save_format=save_format)
        interface.load(tmp_path)
        np.testing.assert_allclose(predict(held(interface, metadata)[0], rows), predict(expected, rows), rtol=1e-6)

    only_keras = tmp_path / "only_keras"
    TensorflowInterface(model=first).save(only_keras)
    saved = TensorflowInterface(model=second, save_format="savedmodel")
    code, message, details = error_of(lambda: saved.load(only_keras))
    assert (code, details["python_exception"]) == ("VELK_AGENT_422_VALIDATION", "OSError")
    assert "SavedModel file does not exist" in message and str(only_keras / "savedmodel") in message
    assert held(saved, metadata)[0] is second


def test_failing_keras_save_keeps_the_earlier_file(tmp_path, model, rows):
    class Unsaveable(tf.keras.layers.Layer):
        def call(self, value):
            return value

        def get_config(self):
            raise RuntimeError("no config for this layer")

    TensorflowInterface(model=model).save(tmp_path)
    broken = tf.keras.Sequential([tf.keras.Input(shape=(3,)), Unsaveable(), tf.keras.layers.Dense(1)])
    # Keras opens the file before it fails, and leaves it empty.
    code, message, _ = error_of(lambda: TensorflowInterface(model=broken).save(tmp_path))
    assert (code, message) == ("VELK_AGENT_422_VALIDATION", "RuntimeError: no config for this layer")
    assert entries(tmp_path) == ["model.keras"]
    np.testing.assert_allclose(predict(tf.keras.models.load_model(tmp_path / "model.keras"), rows),
                               predict(model, rows), rtol=1e-6)


@pytest.mark.parametrize("save_format, broken_file, exception, complaint", [
    ("keras", "model.keras", "ValueError", "`.keras` zip file"),
    ("savedmodel", "savedmodel/saved_model.pb", "OSError", "Cannot parse file"),
])
def test_broken_artifact_leaves_the_interface_as_it_was(tmp_path, model, scaler, metadata, save_format, broken_file,
                                                        exception, complaint):
    TensorflowInterface(model=model, save_format=save_format).save(tmp_path)
    (tmp_path / broken_file).write_bytes(b"not a model")
    interface = TensorflowInterface(model=model, preprocessor=scaler, save_format=save_format)
    code, message, details = error_of(lambda: interface.load(tmp_path))
    assert (code, details) == ("VELK_AGENT_422_VALIDATION", {"python_exception": exception, "detail": message})
    assert message.startswith(exception + ": ") and complaint in message
    live, preprocessor = held(interface, metadata)
    assert live is model and preprocessor is scaler


def test_raw_keras_model_card_round_trip(tmp_path, model, rows, metadata):
    card = ModelCard(model, metadata=metadata, name="dense", uid=UID)
    assert isinstance(card.interface, TensorflowInterface) and card.model is model
    assert card.metadata.to_dict()["interface"] == {
        "kind": "Tensorflow",
        "meta": {"framework_version": tf.__version__, "model_subtype": "Sequential", "save_format": "Keras"},
    }
    card.save(tmp_path)
    assert sorted(path.name for path in tmp_path.iterdir()) == ["card.json", "model.keras"]

    loaded = ModelCard.from_path(tmp_path)
    assert loaded.interface.save_format == "keras" and loaded.preprocessor is None
    np.testing.assert_allclose(predict(loaded.model, rows), predict(model, rows), rtol=1e-6)


@pytest.mark.parametrize("save_format, artifact", [("keras", "model.keras"), ("savedmodel", "savedmodel")])
def test_card_around_an_interface_round_trip(tmp_path, model, scaler, rows, metadata, save_format, artifact):
    given = TensorflowInterface(model=model, preprocessor=scaler, save_format=save_format)
    card = ModelCard(given, metadata=metadata, name="dense", uid=UID)
    assert card.model is model and card.preprocessor is scaler
    assert card.metadata.to_dict()["interface"] == {
        "kind": "Tensorflow",
        "meta": {"framework_version": tf.__version__, "model_subtype": "Sequential",
                 "save_format": {"keras": "Keras", "savedmodel": "SavedModel"}[save_format]},
    }
    card.save(tmp_path)
    assert sorted(path.name for path in tmp_path.iterdir()) == sorted([artifact, "card.json", "preprocessor.joblib"])

    loaded = ModelCard.from_path(tmp_path)
    assert loaded.interface.save_format == save_format
    np.testing.assert_allclose(predict(loaded.model, rows), predict(model, rows), rtol=1e-6)
    np.testing.assert_allclose(loaded.preprocessor(rows).numpy(), scaler(rows).numpy(), rtol=1e-6)


def test_functional_model_is_detected_by_its_class(metadata):
    inputs = tf.keras.Input(shape=(3,))
    functional = tf.keras.Model(inputs, tf.keras.layers.Dense(1)(inputs))
    card = ModelCard(functional, metadata=metadata)
    assert isinstance(card.interface, TensorflowInterface)
    assert card.metadata.to_dict()["interface"]["meta"]["model_subtype"] == "Functional"
