"""The dispatch of a Model card's interface: a Python interface object to
its live form, back to an object, to the interface record of the spec, and
rebuilt from a record; and the card's small steps around interface objects.

The probe module carries its own copies of the velk.model classes, which
its dispatch recognises."""

import pathlib

import pytest
import torch
from sklearn.linear_model import LinearRegression


def test_framework_interface_round_trip_shares_the_model(boundary, tmp_path):
    model = LinearRegression().fit([[0.0], [1.0]], [0.0, 1.0])
    interface = boundary.model.SklearnInterface(model=model)
    back = boundary.model_dispatch_roundtrip(interface)
    assert type(back) is boundary.model.SklearnInterface and back is not interface
    assert (back.kind, back.has_model, back.model_subtype) == ("Sklearn", True, "LinearRegression")
    back.save(tmp_path)
    assert (tmp_path / "model.joblib").is_file()


@pytest.mark.parametrize("make, record", [
    (lambda b: b.SklearnInterface(), {"kind": "Sklearn", "meta": {"framework_version": None}}),
    (lambda b: b.TorchInterface(model=torch.nn.Linear(1, 1), save_format="pickle"),
     {"kind": "Torch", "meta": {"model_subtype": "Linear", "save_format": "Pickle"}}),
    (lambda b: b.TensorflowInterface(save_format="saved-model"),
     {"kind": "Tensorflow", "meta": {"save_format": "SavedModel"}}),
    (lambda b: b.HuggingfaceInterface(hf_task="fill_mask", repo_id="org/model"),
     {"kind": "Huggingface", "meta": {"hf_task": "FillMask", "repo_id": "org/model"}}),
    (lambda b: b.LightningInterface(), {"kind": "Lightning", "meta": {}}),
])
def test_records_of_each_kind(boundary, make, record):
    written = boundary.model_interface_record(make(boundary.model))
    assert written["kind"] == record["kind"]
    for name, value in record["meta"].items():
        if value is None:
            assert isinstance(written["meta"][name], str) and written["meta"][name]
        else:
            assert written["meta"][name] == value


@pytest.mark.parametrize("kind, record", [
    ("Sklearn", {"kind": "Sklearn", "meta": {"framework_version": "1.0", "model_subtype": "Ridge"}}),
    ("Torch", {"kind": "Torch", "meta": {"framework_version": "2.0", "save_format": "Pickle"}}),
    ("Tensorflow", {"kind": "Tensorflow", "meta": {"framework_version": "2.1", "save_format": "SavedModel"}}),
    ("Huggingface", {"kind": "Huggingface", "meta": {"framework_version": "4", "hf_task": "Translation",
                                                       "revision": "main"}}),
])
def test_rebuilt_from_metadata_carries_it_and_no_model(boundary, kind, record):
    rebuilt = boundary.model_from_record(kind, record)
    assert (rebuilt.kind, rebuilt.has_model) == (kind, False)
    assert rebuilt.framework_version == record["meta"]["framework_version"]
    assert boundary.model_interface_record(rebuilt) == boundary.model_interface_record(
        boundary.model_dispatch_roundtrip(rebuilt))
    assert boundary.model_interface_record(rebuilt)["meta"] | record["meta"] == boundary.model_interface_record(
        rebuilt)["meta"]


@pytest.mark.parametrize("kind", ["Sklearn", "Xgboost", "Lightgbm", "Catboost", "Torch", "Lightning", "Tensorflow",
                                  "Huggingface"])
def test_rebuilding_from_another_kind_is_refused(boundary, kind):
    other = "Lightning" if kind != "Lightning" else "Sklearn"
    with pytest.raises(boundary.VelkError) as caught:
        boundary.model_from_record(kind, {"kind": other, "meta": {"framework_version": "1"}})
    assert (caught.value.code, caught.value.message) == (
        "VELK_MODEL_400_VALIDATION", f"{kind}Interface metadata must contain {kind} metadata")


def test_custom_interface_is_the_object_itself(boundary):
    class Outer:
        class Mine(boundary.model.ModelInterface):
            pass

    mine = Outer.Mine()
    assert boundary.model_dispatch_roundtrip(mine) is mine
    qualname = "test_custom_interface_is_the_object_itself.<locals>.Outer.Mine"
    assert boundary.model_interface_record(mine) == {"kind": "Custom", "meta": {
        "framework_version": "custom", "model_subtype": f"{__name__}.{qualname}", "loader_module": __name__,
        "loader_class": qualname}}  # an empty extra map is left out


def test_custom_class_without_text_module_is_refused(boundary):
    Mine = type("Mine", (boundary.model.ModelInterface,), {})
    Mine.__module__ = 7
    with pytest.raises(boundary.VelkError) as caught:
        boundary.model_interface_record(Mine())
    assert "'int' object is not an instance of 'str'" in caught.value.message


@pytest.mark.parametrize("value", [object(), None, "text"])
def test_other_objects_are_refused(boundary, value):
    with pytest.raises(boundary.VelkError) as caught:
        boundary.model_dispatch_roundtrip(value)
    assert (caught.value.code, caught.value.message) == (
        "VELK_MODEL_400_VALIDATION", "ModelCard requires a supported model interface")


def test_data_interfaces_are_not_model_interfaces(boundary):
    with pytest.raises(boundary.VelkError, match="ModelCard requires a supported model interface"):
        boundary.model_dispatch_roundtrip(boundary.PandasInterface())


def test_interface_being_loaded_cannot_be_extracted(boundary, tmp_path, monkeypatch):
    import joblib

    boundary.model.SklearnInterface(model=LinearRegression()).save(tmp_path)
    interface = boundary.model.SklearnInterface()
    seen = []
    original = joblib.load

    def loading(*args, **kwargs):
        try:
            boundary.model_dispatch_roundtrip(interface)
        except boundary.VelkError as error:
            seen.append((error.code, error.message, error.details))
        return original(*args, **kwargs)

    monkeypatch.setattr(joblib, "load", loading)
    interface.load(tmp_path)
    assert seen == [("VELK_SPEC_500_INTERNAL", "Python class borrow failed", {"source": "Already mutably borrowed"})]
    assert boundary.model_dispatch_roundtrip(interface).has_model


def test_call_save_method_passes_a_path_and_the_keywords(boundary, tmp_path):
    calls = []

    class Recording(boundary.model.ModelInterface):
        def save(self, path, save_kwargs=None):
            calls.append((type(path), str(path), save_kwargs))
            return "saved"

    assert boundary.model_call_save(Recording(), tmp_path) == "saved"
    boundary.model_call_save(Recording(), str(tmp_path), {"k": 1})
    assert calls == [(pathlib.PosixPath, str(tmp_path), None), (pathlib.PosixPath, str(tmp_path), {"k": 1})]


def test_call_save_method_hands_back_the_exception_unconverted(boundary, tmp_path):
    class Failing(boundary.model.ModelInterface):
        def save(self, path, save_kwargs=None):
            raise KeyError("boom")

    with pytest.raises(KeyError):
        boundary.model_call_save(Failing(), tmp_path)


def test_optional_attr(boundary):
    class Holder:
        model = "m"
        nothing = None

        @property
        def broken(self):
            raise ValueError("bad property")

    holder = Holder()
    assert boundary.model_optional_attr(holder, "model") == "m"
    assert [boundary.model_optional_attr_found(holder, name) for name in ["model", "nothing", "missing"]] == [
        True, False, False]
    with pytest.raises(boundary.VelkError, match="bad property"):
        boundary.model_optional_attr(holder, "broken")


def test_framework_version_or_unknown(boundary):
    assert boundary.model_framework_version_or_unknown("torch") == torch.__version__
    assert boundary.model_framework_version_or_unknown("no_such_module_here") == "unknown"


def test_unknown_model_type_error(boundary):
    with pytest.raises(boundary.VelkError) as caught:
        boundary.model_raise_unknown_model_type("mylib.models", "Net")
    assert (caught.value.code, caught.value.message, caught.value.details) == (
        "VELK_MODEL_400_UNKNOWN_MODEL_TYPE", "unsupported model object type: mylib.models.Net",
        {"module": "mylib.models", "type_name": "Net"})
