"""VelkState over a card graph registered in the loopback registry and hydrated by the registry client: typed
holders equal to what was saved, shared across aliases, envelopes, artifacts and the model trust check."""

import json
import pathlib

import pytest

from state_support import (AGENT_UID, MODEL_UID, data_holder, hydrated_graph, model_holder,  # noqa: F401
                           prompt_holder, registration_manifest_hash, training_frame)
from velk import VelkError
from velk.state import CardEnvelope, HydratedArtifact, VelkState



@pytest.fixture(scope="module")
def trusted(hydrated_graph):
    _, model_dir, _ = hydrated_graph
    return {"churn": registration_manifest_hash(model_dir)}


@pytest.fixture(scope="module")
def state(hydrated_graph, trusted):
    bundle, _, _ = hydrated_graph
    return VelkState.from_path(bundle, trusted_artifact_hashes=trusted)


def test_the_typed_holders_equal_what_was_registered(state):
    registered_model, registered_data, registered_prompt = model_holder(), data_holder(), prompt_holder()
    model = state.model("churn")
    assert json.loads(model.model_dump_json())["spec"] == json.loads(registered_model.model_dump_json())["spec"]
    frame, _ = training_frame()
    assert (model.model.predict(frame.to_numpy()) == registered_model.model.predict(frame.to_numpy())).all()
    data = state.data("training")
    assert data.data.equals(registered_data.data)
    assert json.loads(data.model_dump_json())["metadata"] == json.loads(registered_data.model_dump_json())["metadata"]
    prompt = state.prompt("greeting")
    assert prompt.model_dump_json() == registered_prompt.model_dump_json()
    agent = state.agent("helper")
    assert agent.uid == AGENT_UID


def test_holders_are_shared_across_lookups_and_the_agent_shares_its_prompt(state):
    assert state.get("churn") is state.model("churn")
    assert state.get("training") is state.data("training")
    assert state.prompt("greeting") is state.prompt("greeting")
    assert state.agent("helper").prompt() is state.prompt("greeting")


def test_envelopes_and_references(state):
    verifier = state.verifier("exact")
    assert isinstance(verifier, CardEnvelope) and state.get("exact") is verifier and state.card("exact") is verifier
    assert state.service is state.card("root")
    assert state.root_ref == state.card_ref("root") and state.root_ref is not state.root_ref
    assert state.aliases == tuple(sorted(state.aliases)) and {"churn", "training", "root"} <= set(state.aliases)
    assert state.card("churn").aliases == ("churn",)


def test_artifacts_describe_the_verified_payloads(state, hydrated_graph):
    bundle, model_dir, _ = hydrated_graph
    artifacts = state.artifacts("churn")
    assert artifacts and all(isinstance(artifact, HydratedArtifact) for artifact in artifacts)
    for artifact in artifacts:
        assert artifact.local_path.is_absolute() and artifact.local_path == artifact.local_path
        assert artifact.local_path.is_relative_to(pathlib.Path(bundle).resolve())
        assert artifact.local_path.read_bytes() == (model_dir / artifact.relative_path).read_bytes()
        assert artifact.size_bytes == (model_dir / artifact.relative_path).stat().st_size
        assert artifact.sha256.endswith("=") and len(artifact.sha256) == 44
    assert state.artifacts("greeting") == ()


def test_a_hash_computed_at_registration_opens_the_bundle_and_any_other_text_does_not(hydrated_graph, trusted):
    bundle, _, _ = hydrated_graph
    assert VelkState.from_path(str(bundle), trusted_artifact_hashes={"churn": trusted["churn"]}).model("churn")
    for text in (trusted["churn"].upper(), " " + trusted["churn"], "blake3:" + trusted["churn"]):
        with pytest.raises(VelkError) as caught:
            VelkState.from_path(bundle, trusted_artifact_hashes={"churn": text})
        assert caught.value.details["reason"] == "trusted artifact manifest hash does not match"
    with pytest.raises(VelkError) as caught:
        VelkState.from_path(bundle)
    assert caught.value.code == "VELK_SDK_400_RUNTIME_HYDRATION_FAILED"
    assert caught.value.message == "runtime hydration failed at artifact_trust"
    assert caught.value.details["reason"] == "executable model requires an exact trusted artifact manifest hash"
    assert caught.value.details["alias"] == "churn"
    assert caught.value.details["card_ref"]["uid"] == MODEL_UID
