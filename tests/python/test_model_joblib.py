"""The joblib model interfaces of velk.model: scikit-learn, XGBoost,
LightGBM and CatBoost models saved as `model.joblib` with an optional
`preprocessor.joblib`, and loaded back."""

import catboost
import joblib
import lightgbm
import numpy as np
import pytest
import sklearn
import xgboost
from model_support import error_of, files_under, run_without
from sklearn.linear_model import LogisticRegression
from sklearn.preprocessing import StandardScaler

from velk.model import CatboostInterface, LightgbmInterface, ModelInterface, SklearnInterface, XgboostInterface

FEATURES = np.array([[0.0, 1.0], [1.0, 0.0], [0.2, 0.9], [0.9, 0.1], [0.1, 0.8], [0.8, 0.3]] * 3)
LABELS = np.array([0, 1, 0, 1, 0, 1] * 3)


def sklearn_model():
    return LogisticRegression().fit(FEATURES, LABELS)


def xgboost_model():
    return xgboost.XGBClassifier(n_estimators=3, max_depth=2).fit(FEATURES, LABELS)


def lightgbm_model():
    return lightgbm.LGBMClassifier(n_estimators=3, min_child_samples=1, verbose=-1).fit(FEATURES, LABELS)


def catboost_model():
    return catboost.CatBoostClassifier(iterations=3, verbose=False, allow_writing_files=False).fit(FEATURES, LABELS)


FRAMEWORKS = [
    (SklearnInterface, "Sklearn", sklearn, "sklearn", sklearn_model),
    (XgboostInterface, "Xgboost", xgboost, "xgboost", xgboost_model),
    (LightgbmInterface, "Lightgbm", lightgbm, "lightgbm", lightgbm_model),
    (CatboostInterface, "Catboost", catboost, "catboost", catboost_model),
]
IDS = [row[1] for row in FRAMEWORKS]


@pytest.mark.parametrize("cls, kind, module, extra, train", FRAMEWORKS, ids=IDS)
def test_empty_interface_reports_kind_and_version(cls, kind, module, extra, train):
    interface = cls()
    assert (interface.kind, interface.has_model, interface.model_subtype) == (kind, False, None)
    assert interface.framework_version == module.__version__
    assert cls.__bases__ == (ModelInterface,) and cls.__module__ == "velk.model"
    assert cls.__text_signature__ == "(*, model=None, preprocessor=None)"
    assert cls.__doc__ == f"Python builder for the {kind} model interface."


@pytest.mark.parametrize("cls, kind, module, extra, train", FRAMEWORKS, ids=IDS)
def test_save_and_load_give_the_same_predictions(tmp_path, cls, kind, module, extra, train):
    model = train()
    scaler = StandardScaler().fit(FEATURES)
    interface = cls(model=model, preprocessor=scaler)
    assert interface.model_subtype == type(model).__qualname__
    target = tmp_path / "nested" / "artifact"
    assert interface.save(target, {"compress": 3}) is None
    assert files_under(target) == ["model.joblib", "preprocessor.joblib"]

    loaded = cls()
    assert loaded.load(target) is None
    assert loaded.has_model and loaded.model_subtype is None
    # The files are joblib's own: an independent reader gets the same model.
    reread = joblib.load(target / "model.joblib")
    np.testing.assert_array_equal(reread.predict(FEATURES), model.predict(FEATURES))
    np.testing.assert_array_equal(joblib.load(target / "preprocessor.joblib").mean_, scaler.mean_)


@pytest.mark.parametrize("cls, kind, module, extra, train", FRAMEWORKS, ids=IDS)
def test_loaded_interface_holds_the_saved_model(tmp_path, cls, kind, module, extra, train):
    model = train()
    cls(model=model).save(tmp_path / "first")
    loaded = cls()
    loaded.load(tmp_path / "first")
    loaded.save(tmp_path / "second")
    again = joblib.load(tmp_path / "second" / "model.joblib")
    np.testing.assert_array_equal(again.predict(FEATURES), model.predict(FEATURES))


def test_model_none_counts_as_absent():
    assert XgboostInterface(model=None, preprocessor=None).has_model is False


def test_model_given_as_a_class_names_the_class():
    class Outer:
        class Inner:
            pass

    assert SklearnInterface(model=Outer.Inner).model_subtype == "test_model_given_as_a_class_names_the_class.<locals>.Outer.Inner"
    assert SklearnInterface(model=Outer.Inner()).model_subtype.endswith("Outer.Inner")


@pytest.mark.parametrize("qualname, expected", [(ValueError("no name"), "ValueError: no name"), (5, "TypeError: 'int' object is not an instance of 'str'")])
def test_subtype_that_cannot_be_read_as_text_is_refused(qualname, expected):
    class Meta(type):
        def __getattribute__(cls, name):
            if name == "__qualname__":
                if isinstance(qualname, Exception):
                    raise qualname
                return qualname
            return super().__getattribute__(name)

    code, message, _ = error_of(lambda: SklearnInterface(model=Meta("Weird", (), {})))
    assert expected in message


@pytest.mark.parametrize("cls, kind, module, extra, train", FRAMEWORKS, ids=IDS)
def test_save_without_model_touches_nothing(tmp_path, cls, kind, module, extra, train):
    target = tmp_path / "artifact"
    assert error_of(lambda: cls(preprocessor=StandardScaler()).save(target)) == (
        "VELK_MODEL_400_VALIDATION", f"{cls.__name__}.save requires `model` to be set", {})
    assert not target.exists()


def test_save_without_preprocessor_writes_the_model_only_and_load_drops_the_old_one(tmp_path):
    SklearnInterface(model=sklearn_model()).save(tmp_path)
    assert files_under(tmp_path) == ["model.joblib"]
    loaded = SklearnInterface(model=sklearn_model(), preprocessor=StandardScaler())
    loaded.load(tmp_path)
    other = tmp_path / "again"
    loaded.save(other)
    assert files_under(other) == ["model.joblib"]


def test_second_save_keeps_an_earlier_preprocessor_file(tmp_path):
    SklearnInterface(model=sklearn_model(), preprocessor=StandardScaler()).save(tmp_path)
    SklearnInterface(model=sklearn_model()).save(tmp_path)
    assert files_under(tmp_path) == ["model.joblib", "preprocessor.joblib"]


def test_model_written_as_none_is_refused_and_nothing_changes(tmp_path):
    joblib.dump(None, tmp_path / "model.joblib")
    interface = SklearnInterface()
    assert error_of(lambda: interface.load(tmp_path)) == (
        "VELK_MODEL_400_VALIDATION", "joblib model artifact loaded as None", {})
    assert interface.has_model is False


def test_missing_model_file_is_the_converted_file_error(tmp_path):
    interface = LightgbmInterface(model=lightgbm_model())
    code, message, details = error_of(lambda: interface.load(tmp_path))
    assert "FileNotFoundError" in message or "No such file" in message
    assert interface.has_model


def test_failing_dump_leaves_no_partial_model_file(tmp_path):
    class Unpicklable:
        def __reduce__(self):
            raise RuntimeError("cannot pickle")

    SklearnInterface(model=sklearn_model()).save(tmp_path)
    before = (tmp_path / "model.joblib").read_bytes()
    code, message, _ = error_of(lambda: SklearnInterface(model=Unpicklable()).save(tmp_path))
    assert "cannot pickle" in message
    assert files_under(tmp_path) == ["model.joblib"]
    assert (tmp_path / "model.joblib").read_bytes() == before


def test_unwritable_directory_is_local_io_failed(tmp_path):
    blocker = tmp_path / "file"
    blocker.write_text("x")
    code, message, details = error_of(lambda: SklearnInterface(model=sklearn_model()).save(blocker / "sub"))
    assert (code, message) == ("VELK_SPEC_500_INTERNAL", "local IO failed")
    assert set(details) == {"source"}


@pytest.mark.parametrize(
    "blocked, extra, missing",
    [
        (["joblib"], "sklearn", "joblib"),
        (["joblib", "lightgbm"], "lightgbm", "joblib"),
        (["lightgbm"], "lightgbm", "lightgbm"),
    ],
)
def test_missing_serializer_modules(tmp_path, blocked, extra, missing):
    cls = {"sklearn": "SklearnInterface", "lightgbm": "LightgbmInterface"}[extra]
    result = run_without(blocked, f"""
        import json, pathlib
        from velk._velk import VelkError
        from velk.model import {cls}
        target = pathlib.Path({str(tmp_path / 'out')!r})
        interface = {cls}(model=object())
        try:
            interface.save(target)
        except VelkError as error:
            print(json.dumps([error.code, error.message, error.details, interface.framework_version,
                              target.exists()]))
    """)
    requirement = f"velk[{extra}] (missing import: {missing})"
    assert result[:3] == ["VELK_MODEL_501_SERIALIZER_UNAVAILABLE", "required serializer unavailable: " + requirement,
                          {"extra": requirement}]
    assert result[4] is False
    if missing == extra:
        assert result[3] == "unknown"


def test_preprocessor_file_needs_joblib_only_when_present(tmp_path):
    result = run_without(["joblib"], f"""
        import json, pathlib
        from velk._velk import VelkError
        from velk.model import TorchInterface
        import torch
        directory = pathlib.Path({str(tmp_path)!r})
        module = torch.nn.Linear(2, 1)
        TorchInterface(model=module).save(directory)
        interface = TorchInterface(model=module)
        interface.load(directory)
        try:
            TorchInterface(model=module, preprocessor={{"a": 1}}).save(directory)
        except VelkError as error:
            print(json.dumps([interface.has_model, error.code, error.details]))
    """)
    assert result == [True, "VELK_MODEL_501_SERIALIZER_UNAVAILABLE", {"extra": "velk[torch] (missing import: joblib)"}]


def test_non_text_version_is_unknown(tmp_path):
    result = run_without([], """
        import json, sys, types
        fake = types.ModuleType("catboost")
        fake.__version__ = 3
        sys.modules["catboost"] = fake
        from velk.model import CatboostInterface
        print(json.dumps(CatboostInterface().framework_version))
    """)
    assert result == "unknown"


def test_construction_imports_only_the_version_module():
    result = run_without([], """
        import json, sys
        from velk.model import SklearnInterface
        SklearnInterface(model=object())
        print(json.dumps(["xgboost" in sys.modules, "lightgbm" in sys.modules, "sklearn" in sys.modules]))
    """)
    assert result == [False, False, True]


@pytest.mark.parametrize("name", ["SklearnInterface", "TorchInterface", "HuggingfaceInterface"])
def test_built_in_classes_cannot_be_subclassed(name):
    import velk.model as model

    with pytest.raises(TypeError):
        type("Sub", (getattr(model, name),), {})


@pytest.mark.parametrize("name", ["SklearnInterface", "TorchInterface", "LightningInterface"])
@pytest.mark.parametrize("method, keyword", [("save", "save_kwargs"), ("load", "load_kwargs")])
def test_keyword_dictionaries_must_be_dicts(tmp_path, name, method, keyword):
    import velk.model as model

    interface = getattr(model, name)()
    with pytest.raises(TypeError, match=f"argument '{keyword}'"):
        getattr(interface, method)(tmp_path, [])
    with pytest.raises(TypeError, match="argument 'path'"):
        getattr(interface, method)(42)
