"""VelkState's by-alias accessors and their refusals, and the artifact trust check over every model kind."""

import importlib
import json
import shutil

import pytest
import yaml

from state_support import MODEL_UID, hydrated_graph  # noqa: F401
from test_velk_state_hydrated import state, trusted  # noqa: F401
import velk._velk
from velk import VelkError
from velk.cards import CardRef
from velk.state import CardEnvelope, VelkState


def refusal(call, *args):
    with pytest.raises(VelkError) as caught:
        call(*args)
    return caught.value


def test_an_unknown_alias_lists_every_alias(state):
    for accessor in (state.get, state.card, state.card_ref, state.artifacts, state.model, state.data, state.agent,
                     state.prompt, state.verifier):
        error = refusal(accessor, 'no "such"')
        assert error.code == "VELK_SDK_404_UNKNOWN_ALIAS"
        assert error.message == 'VelkState alias "no \\"such\\"" is not known'
        assert error.details == {"alias": 'no "such"', "available_aliases": list(state.aliases)}


@pytest.mark.parametrize("accessor, alias, actual", [
    ("model", "training", "Data"), ("data", "churn", "Model"), ("prompt", "helper", "Agent"),
    ("agent", "greeting", "Prompt"), ("verifier", "root", "Service")])
def test_a_typed_accessor_refuses_another_kind(state, accessor, alias, actual):
    expected = {"model": "Model", "data": "Data", "prompt": "Prompt", "agent": "Agent", "verifier": "Verifier"}[accessor]
    error = refusal(getattr(state, accessor), alias)
    assert error.code == "VELK_SDK_400_CARD_KIND_MISMATCH"
    assert error.message == f"alias `{alias}` is not a {expected} Card"
    assert list(error.details) == ["alias", "expected_kind", "actual_kind", "card_ref"]
    assert (error.details["expected_kind"], error.details["actual_kind"]) == (expected, actual)
    assert CardRef(**error.details["card_ref"]) == state.card_ref(alias)


def test_get_dispatches_on_the_kind(state):
    assert isinstance(state.get("root"), CardEnvelope) and state.get("root") is state.service
    assert state.get("exact") is state.card("exact")
    for alias, accessor in (("churn", state.model), ("training", state.data), ("greeting", state.prompt),
                            ("helper", state.agent)):
        assert state.get(alias) is accessor(alias) and state.get(alias) is not state.card(alias)


def test_subscription_is_get(state):
    for alias in state.aliases:
        assert state[alias] is state.get(alias)
    with pytest.raises(VelkError) as caught:
        state["absent"]
    assert caught.value.code == refusal(state.get, "absent").code
    with pytest.raises(TypeError, match="argument 'alias'"):
        state[1]


def test_references_are_new_equal_objects(state):
    first, second = state.card_ref("churn"), state.card_ref("churn")
    assert isinstance(first, CardRef) and first == second and first is not second
    assert first.uid == MODEL_UID
    assert state.root_ref == state.card("root").card_ref


def test_accessor_arguments_must_be_text(state):
    with pytest.raises(TypeError, match="argument 'alias'"):
        state.get(1)


def test_the_collector_sees_every_object_the_state_holds(state):
    import gc

    held = gc.get_referents(state)
    expected = [state.card(alias) for alias in state.aliases] + [
        state.model("churn"), state.data("training"), state.prompt("greeting"), state.agent("helper")]
    assert all(any(seen is thing for seen in held) for thing in expected)
    assert len(held) == 1 + len({id(thing) for thing in expected})  # and the type


@pytest.mark.parametrize("interface", [
    {"kind": "Xgboost", "meta": {"framework_version": "1.0"}},
    {"kind": "Torch", "meta": {"framework_version": "2.13.0", "save_format": "Pickle"}},
    {"kind": "Torch", "meta": {"framework_version": "2.13.0", "save_format": "Safetensors"}},
    {"kind": "Lightning", "meta": {"framework_version": "2.0"}},
    {"kind": "Tensorflow", "meta": {"framework_version": "2.0", "save_format": "SavedModel"}},
    {"kind": "Huggingface", "meta": {"framework_version": "4.0", "hf_task": "TextClassification"}},
    {"kind": "Custom", "meta": {"framework_version": "1.0", "loader_module": "m", "loader_class": "C"}}])
def test_every_model_kind_needs_its_trusted_hash_before_anything_loads(hydrated_graph, tmp_path, interface):
    source, _, _ = hydrated_graph
    bundle = tmp_path / "bundle"
    shutil.copytree(source, bundle)
    card_path = bundle / "cards" / "churn" / "card.yaml"
    card = yaml.safe_load(card_path.read_text())
    card["spec"]["interface"] = interface
    card_path.write_text(json.dumps(card))
    error = refusal(VelkState.from_path, bundle)
    assert (error.message, error.details["stage"]) == ("runtime hydration failed at artifact_trust", "artifact_trust")
    assert error.details["reason"] == "executable model requires an exact trusted artifact manifest hash"


def test_a_model_without_artifacts_is_refused(hydrated_graph, tmp_path):
    source, _, _ = hydrated_graph
    bundle = tmp_path / "bundle"
    shutil.copytree(source, bundle)
    metadata = yaml.safe_load((bundle / "metadata.yaml").read_text())
    entry = next(card for card in metadata["cards"] if "churn" in card["aliases"])
    metadata["artifact_count"] -= len(entry["artifacts"])
    metadata["downloaded_artifact_count"] -= len(entry["artifacts"])
    entry["artifacts"] = []
    (bundle / entry["artifact_inventory_path"]).write_text("[]")
    shutil.rmtree(bundle / "cards" / "churn" / "artifacts")
    (bundle / "metadata.yaml").write_text(json.dumps(metadata))
    error = refusal(VelkState.from_path, bundle)
    assert error.details["reason"] == "executable model has no artifact manifest"


def _named_class(qualified):
    module, _, name = qualified.rpartition(".")
    return getattr(importlib.import_module(module), name)


@pytest.mark.parametrize("method, alias", [
    ("get", "churn"), ("get", "training"), ("get", "greeting"), ("get", "helper"), ("get", "exact"),
    ("model", "churn"), ("data", "training"), ("prompt", "greeting"), ("agent", "helper"),
    ("card", "root"), ("verifier", "exact"), ("card_ref", "churn"), ("run", "churn"),
    ("__getitem__", "churn"), ("__getitem__", "exact"),
])
def test_a_lookup_gives_an_instance_of_a_class_its_stub_names(state, method, alias):
    _, result = velk._velk._typed_signatures()[f"velk.state.VelkState.{method}"]
    named = tuple(_named_class(text) for text in result.split(" | "))
    assert isinstance(getattr(state, method)(alias), named)


def test_a_run_entered_is_the_run_itself(state):
    assert velk._velk._typed_signatures()["velk._velk.observe.Run.__enter__"] == ({}, "Self")
    run = state.run("churn")
    with run as entered:
        assert entered is run
