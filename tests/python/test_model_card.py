"""ModelCard of velk.model on real models: construction around a raw
scikit-learn estimator, a PyTorch module or an interface, the attributes and
their checks, card.json read with `json`, and saving and reading back
through `from_path` and `model_validate_json` with predictions equal."""

import json
import uuid

import numpy as np
import pandas as pd
import pytest
import sklearn
import torch
from sklearn.linear_model import LogisticRegression

from velk._velk import VelkError
from velk.model import (
    ModelCard,
    ModelCardMetadata,
    ModelInterface,
    ModelSignature,
    SampleInput,
    SklearnInterface,
    TorchInterface,
)

INTERFACE_CLASS_REFUSAL = (
    "ModelCard construction requires a raw model or initialized ModelInterface instance; pass interface classes "
    "to retrieval surfaces such as cards.get(..., interface=YourInterface)"
)
UID = "01890a5d-ac96-774b-bcce-b302099a8057"


@pytest.fixture(scope="module")
def training():
    frame = pd.DataFrame({"age": np.array([20.0, 30.0, 40.0, 50.0]), "income": np.array([1.0, 3.0, 2.0, 5.0])})
    target = pd.DataFrame({"churned": np.array([0, 0, 1, 1])})
    return frame, target


@pytest.fixture
def classifier(training):
    frame, target = training
    return LogisticRegression().fit(frame.to_numpy(), target["churned"].to_numpy())


@pytest.fixture
def metadata(training):
    frame, target = training
    return ModelCardMetadata(
        task_type="binary_classification",
        signature=ModelSignature.from_data(inputs=frame, outputs=target),
        sample_input=SampleInput.from_python_object(frame),
        card_refs=[{"kind": "Data", "space": "team", "name": "train", "version": "1.0.0"}],
    )


def _code(call, *args, **kwargs):
    with pytest.raises(VelkError) as caught:
        call(*args, **kwargs)
    return caught.value


class Net(torch.nn.Module):
    def __init__(self):
        super().__init__()
        self.linear = torch.nn.Linear(2, 1)

    def forward(self, value):
        return self.linear(value)


class Opaque(ModelInterface):
    """A custom interface keeping its model as an attribute."""

    def __init__(self, model=None):
        self.model = model

    def save(self, path, save_kwargs=None):
        (path / "opaque.json").write_text(json.dumps(self.model))

    def load(self, path, load_kwargs=None):
        self.model = json.loads((path / "opaque.json").read_text())
        self.seen_kwargs = load_kwargs

    @classmethod
    def from_metadata(cls, metadata):
        return cls()


def test_raw_estimator_is_wrapped_in_its_framework_interface(classifier, metadata):
    card = ModelCard(classifier, metadata=metadata, labels={"stage": "dev"})
    assert isinstance(card.interface, SklearnInterface)
    assert card.model is classifier and card.preprocessor is None and card.processor is None
    assert (card.space, card.name, card.version) == ("default", "model", "0.1.0")
    assert uuid.UUID(card.uid).version == 7
    assert ModelCard(classifier, metadata=metadata).uid != card.uid
    assert card.task_type == "binary_classification"
    interface = card.metadata.to_dict()["interface"]
    assert interface == {"kind": "Sklearn",
                         "meta": {"framework_version": sklearn.__version__, "model_subtype": "LogisticRegression"}}
    assert [f.name for f in card.signature.inputs] == ["age", "income"]
    assert card.sample_input.kind_token == "pandas" and not card.sample_input.has_value
    assert card.labels == {"stage": "dev"}


def test_torch_module_is_detected_with_the_pickle_format(metadata):
    card = ModelCard(Net(), metadata=metadata)
    assert isinstance(card.interface, TorchInterface)
    assert card.metadata.to_dict()["interface"]["meta"] == {
        "framework_version": torch.__version__, "model_subtype": "Net", "save_format": "Pickle"}


@pytest.mark.parametrize(
    ("value", "module", "type_name"),
    [(object(), "builtins", "object"), (None, "builtins", "NoneType"), (LogisticRegression, "builtins", "type")],
)
def test_unknown_model_types(value, module, type_name, metadata):
    error = _code(ModelCard, value, metadata=metadata)
    assert (error.code, error.message, error.details) == (
        "VELK_MODEL_400_UNKNOWN_MODEL_TYPE", f"unsupported model object type: {module}.{type_name}",
        {"module": module, "type_name": type_name})


def test_interface_classes_are_refused(classifier, metadata):
    for value in (SklearnInterface, Opaque):
        error = _code(ModelCard, value, metadata=metadata)
        assert (error.code, error.message) == ("VELK_MODEL_400_VALIDATION", INTERFACE_CLASS_REFUSAL)
    card = ModelCard(classifier, metadata=metadata)
    before = card.interface
    assert _code(setattr, card, "interface", Opaque).message == INTERFACE_CLASS_REFUSAL
    assert _code(setattr, card, "interface", None).code == "VELK_MODEL_400_UNKNOWN_MODEL_TYPE"
    assert card.model is classifier and type(card.interface) is type(before)


def test_default_metadata_has_no_signature(classifier):
    error = _code(ModelCard, classifier)
    assert (error.code, error.message) == ("VELK_MODEL_400_MISSING_SIGNATURE", "signature.inputs must be non-empty")


def test_built_in_interface_is_copied_and_custom_kept(classifier, metadata):
    given = SklearnInterface(model=classifier)
    card = ModelCard(given, metadata=metadata)
    assert card.interface is not given and isinstance(card.interface, SklearnInterface)
    assert card.model is classifier
    custom = Opaque({"weights": [1, 2]})
    card.interface = custom
    assert card.interface is custom and card.model == {"weights": [1, 2]} and card.processor is None
    meta = card.metadata.to_dict()["interface"]
    assert meta["kind"] == "Custom" and meta["meta"]["loader_class"] == "Opaque"
    assert meta["meta"]["loader_module"] == __name__


def test_identity_is_checked_only_when_written(classifier, metadata):
    card = ModelCard(classifier, metadata=metadata, name="Bad Name", uid="")
    assert card.uid == ""
    assert str(card) == "ModelCard(invalid=[VELK_SPEC_400_VALIDATION] invalid card name: Bad Name)"
    card.name = "churn"
    assert json.loads(str(card))["metadata"]["name"] == "churn"
    assert "uid" not in card.model_dump()["metadata"]
    assert card.as_card_ref().uid is None
    card.name = "ab"
    assert _code(card.as_card_ref).details["field"] == "name"


def test_label_and_annotation_checks(classifier, metadata):
    error = _code(ModelCard, classifier, metadata=metadata, labels={"velk.io/x": "a"})
    assert (error.code, error.message) == (
        "VELK_MODEL_400_VALIDATION", "invalid ModelCard metadata label or annotation: metadata key uses a reserved "
        "Velk prefix")
    card = ModelCard(classifier, metadata=metadata, annotations={"note": "x" * 4096})
    with pytest.raises(VelkError):
        card.annotations = {"note": "x" * 4097}
    assert card.annotations == {"note": "x" * 4096}
    with pytest.raises(VelkError):
        card.labels = {"stage": "-dev"}
    labels = card.labels
    labels["other"] = "x"
    assert card.labels == {}
    card.labels = {"b": "2", "a": "1"}
    assert list(card.labels) == ["a", "b"]
    with pytest.raises(TypeError):
        card.labels = None
    with pytest.raises(AttributeError, match="^property has no deleter$"):
        del card.labels
    with pytest.raises(AttributeError):
        card.task_type = "regression"


def test_metadata_setter_keeps_a_failing_replacement(classifier, metadata):
    card = ModelCard(classifier, metadata=metadata)
    error = _code(setattr, card, "metadata", ModelCardMetadata())
    assert error.code == "VELK_MODEL_400_MISSING_SIGNATURE"
    assert card.metadata.to_dict()["signature"] == {"inputs": [], "outputs": []}
    assert str(card) == (
        "ModelCard(invalid=[VELK_MODEL_400_MISSING_SIGNATURE] signature.inputs must be non-empty)")
    with pytest.raises(TypeError):
        card.metadata = {"task_type": "other"}


def test_save_writes_sorted_card_json_and_reads_back(tmp_path, classifier, metadata, training):
    frame, _ = training
    card = ModelCard(classifier, metadata=metadata, space="team", name="churn", version="1.2.3", uid=UID,
                     labels={"stage": "dev"}, annotations={"note": "nightly"})
    target = tmp_path / "saved.json"
    card.save(target)
    text = (target / "card.json").read_text()
    assert not text.endswith("\n") and text.startswith('{\n  "apiVersion": "velk/v1",\n  "kind": "Model",')
    document = json.loads(text)
    assert list(document) == ["apiVersion", "kind", "metadata", "relationships", "spec"]
    assert list(document["metadata"]) == ["annotations", "labels", "name", "space", "uid", "version"]
    assert document["spec"] == json.loads(card.model_dump_json())["spec"]
    assert card.model_dump_json() == card._to_card_envelope_json()
    assert list(card.model_dump()) == ["apiVersion", "kind", "metadata", "spec", "relationships"]
    assert sorted(p.name for p in target.iterdir()) == ["card.json", "model.joblib"]

    loaded = ModelCard.from_path(target)
    assert (loaded.space, loaded.name, loaded.version, loaded.uid) == ("team", "churn", "1.2.3", UID)
    assert (loaded.labels, loaded.annotations) == (card.labels, card.annotations)
    assert loaded.metadata.to_dict() == card.metadata.to_dict()
    assert loaded.model_dump() == card.model_dump()
    assert isinstance(loaded.interface, SklearnInterface)
    np.testing.assert_array_equal(loaded.model.predict_proba(frame.to_numpy()),
                                  classifier.predict_proba(frame.to_numpy()))

    from_file = ModelCard.from_path(target / "card.json", load_kwargs=[1])
    assert from_file.model is None and from_file.interface is not None


def test_save_requires_an_interface_and_a_valid_identity(tmp_path, classifier, metadata):
    card = ModelCard(classifier, metadata=metadata, uid="")
    card.save(tmp_path)
    assert "uid" not in json.loads((tmp_path / "card.json").read_text())["metadata"]
    error = _code(ModelCard.from_path, tmp_path)
    assert (error.code, error.message) == ("VELK_MODEL_400_VALIDATION", "ModelCard envelope missing uid in metadata")
    card.name = "X"
    assert _code(card.save, tmp_path / "bad").code == "VELK_SPEC_400_VALIDATION"
    with pytest.raises(TypeError):
        card.save(tmp_path, save_kwargs=[1])


def test_model_validate_json_attaches_an_interface_without_a_model(tmp_path, classifier, metadata, training):
    frame, _ = training
    card = ModelCard(classifier, metadata=metadata, uid=UID)
    read = ModelCard.model_validate_json(card.model_dump_json())
    assert read.uid == UID and read.model is None and isinstance(read.interface, SklearnInterface)
    error = _code(read.load)
    assert error.message == "ModelCard.load requires path for a holder without server artifacts"
    card.save(tmp_path)
    read.load(tmp_path)
    np.testing.assert_array_equal(read.model.predict(frame.to_numpy()), classifier.predict(frame.to_numpy()))


def test_hydration_with_a_mismatching_interface(classifier, metadata):
    card = ModelCard(classifier, metadata=metadata, uid=UID)
    text = card.model_dump_json()
    other = SklearnInterface(model=classifier)
    read = ModelCard.model_validate_json(text, interface=other)
    assert read.model is classifier
    error = _code(ModelCard.model_validate_json, text, interface=Net())
    assert (error.message, error.details) == (
        "ModelCard hydration interface does not match persisted interface metadata",
        {"persisted_interface": "Sklearn", "supplied_interface": "Torch"})
    changed = json.loads(text)
    changed["spec"]["interface"]["meta"]["framework_version"] = "0.0.1"
    error = _code(ModelCard.model_validate_json, json.dumps(changed), interface=classifier)
    assert error.details == {"persisted_interface": "Sklearn", "supplied_interface": "Sklearn"}


def test_custom_interface_round_trip(tmp_path, metadata):
    card = ModelCard(Opaque({"w": [1]}), metadata=metadata, uid=UID)
    card.save(tmp_path)
    error = _code(ModelCard.from_path, tmp_path)
    assert error.message.startswith("custom Python ModelInterface cannot be rebuilt from JSON without a class")
    loaded = ModelCard.from_path(tmp_path, interface=Opaque, load_kwargs={"k": 1})
    assert loaded.model == {"w": [1]} and loaded.interface.seen_kwargs == {"k": 1}
    loaded.load(tmp_path)
    assert loaded.interface.seen_kwargs is None

    class Args:
        def to_dict(self):
            return {"from": "args"}

    loaded.load(tmp_path, load_kwargs=Args())
    assert loaded.interface.seen_kwargs == {"from": "args"}
    error = _code(loaded.load, tmp_path, load_kwargs=[1])
    assert (error.code, error.message) == ("VELK_SPEC_500_INTERNAL", "Python boundary failed")


def test_torch_card_round_trip_gives_equal_predictions(tmp_path, metadata):
    net = Net()
    card = ModelCard(TorchInterface(model=net), metadata=metadata, uid=UID)
    card.save(tmp_path)
    loaded = ModelCard.from_path(tmp_path, interface=TorchInterface(model=Net()))
    sample = torch.tensor([[1.0, 2.0]])
    assert torch.equal(loaded.model(sample), net(sample))


def test_card_file_of_another_kind_is_refused(tmp_path):
    (tmp_path / "card.json").write_text(json.dumps({
        "apiVersion": "velk/v1", "kind": "Prompt", "metadata": {"name": "greeter", "version": "1.0.0"},
        "spec": {"provider": "openai", "model": "gpt-4o", "messages": [{"role": "user", "content": "Hi"}]}}))
    error = _code(ModelCard.from_path, tmp_path)
    assert error.message == "ModelCard envelope must use apiVersion velk/v1 and kind Model"
    assert _code(ModelCard.from_path, tmp_path / "missing").code == "VELK_LOADER_400_IO"


def test_metadata_accepts_an_interface_object(classifier):
    holder = ModelCardMetadata(interface=SklearnInterface(model=classifier))
    assert holder.interface_kind == "Sklearn"
    assert ModelCardMetadata(interface=Opaque()).to_dict()["interface"]["meta"]["loader_class"] == "Opaque"


def test_class_is_final_and_registered_after_the_model_classes():
    import velk._velk.cards.model as native

    with pytest.raises(TypeError):
        type("Sub", (ModelCard,), {})
    assert ModelCard.__module__ == "velk.model"
    assert native.__all__[-4:] == ["ModelSignature", "SampleInput", "ModelCard", "ModelCardMetadata"]
    assert native.ModelCard is ModelCard


def test_a_cycle_through_the_interface_is_collected(metadata):
    import gc
    import weakref

    interface = Opaque()
    card = ModelCard(interface, metadata=metadata)
    interface.model = card
    probe = weakref.ref(interface)
    del interface, card
    gc.collect()
    assert probe() is None
