"""Typed registration of Python-authored cards through `Cards` and its typed views, against the platform peer
and moto: the prepared envelope the server receives, the identity written back into the caller's card (whole or
not at all), the refusals, `register_from_path` and `hydrate`, and the eager `get` whose holder then loads its
artifacts without a path."""

import base64
import json
import pathlib
import tempfile

import numpy as np
import pandas as pd
import pytest

from client_support import API_KEY, bare_environment  # noqa: F401
from upload_support import ARTIFACT_CARD, ARTIFACT_FILE, s3_endpoint, upload_peer  # noqa: F401
from velk import VelkError
from velk.cards import Cards, DataSaveArgs, HydrationSummary, RegistrationReceipt, VersionBump
from velk.client import VelkClient
from velk.data import DataCard
from velk.prompt import Prompt, PromptCard

FRAME = pd.DataFrame({"age": [20, 40, 60], "churned": [0, 1, 1]})


@pytest.fixture
def cards(bare_environment, upload_peer, monkeypatch, tmp_path):
    # A temporary directory of the test's own, so that what other tests
    # running beside it leave in the shared one is not counted as its own.
    scratch = tmp_path / "tmp"
    scratch.mkdir()
    monkeypatch.setenv("TMPDIR", str(scratch))
    monkeypatch.setattr(tempfile, "tempdir", str(scratch))
    return Cards(VelkClient(server_url=upload_peer.origin, credential=API_KEY))


def submissions(peer):
    """The submitted envelopes of every registration request, in order."""
    return [json.loads(base64.b64decode(request["body_b64"]))["submissions"]
            for request in peer.requests() if (request["method"], request["target"]) == ("POST", "/v1/cards")]


def leftover_working_directories():
    return sorted(path.name for path in pathlib.Path(tempfile.gettempdir()).glob(".tmp??????") if path.is_dir())


def model_card(version=""):
    from sklearn.linear_model import LogisticRegression
    from velk.model import ModelCard, ModelCardMetadata, ModelSignature, SampleInput

    inputs = pd.DataFrame({"age": [20.0, 30.0, 40.0, 50.0]})
    target = pd.DataFrame({"churned": [0, 0, 1, 1]})
    model = LogisticRegression().fit(inputs.to_numpy(), target["churned"].to_numpy())
    metadata = ModelCardMetadata(task_type="binary_classification",
                                 signature=ModelSignature.from_data(inputs=inputs, outputs=target),
                                 sample_input=SampleInput.from_python_object(inputs))
    return ModelCard(model, metadata=metadata, space="team", name="churn-model", version=version)


def test_a_data_card_registers_and_comes_back_by_eager_get(cards, upload_peer):
    before = leftover_working_directories()
    card = DataCard(FRAME, space="team", name="churn-data")
    local_uid = card.uid
    receipt = cards.data.register(card)
    assert isinstance(receipt, RegistrationReceipt)
    (outcome,) = receipt.outcomes
    assert (outcome.status, outcome.outcome) == ("active", "registered")
    assert outcome.card_ref.uid == receipt.root.uid
    # The caller's card carries the server identity.
    assert (card.uid, card.version, card.space, card.name) == (receipt.root.uid, "0.1.0", "team", "churn-data")
    assert card.uid != local_uid
    # A new DataCard holds the version 0.1.0: sent as an exact pin without bump, and without the uid the
    # card was made with.
    (submitted,) = submissions(upload_peer)[0]
    assert submitted["metadata"]["version"] == "0.1.0" and "bump" not in submitted["metadata"]
    assert not {"uid", "spec_hash"} & set(submitted["metadata"])
    assert submitted["artifacts"] and all(entry["size_bytes"] > 0 for entry in submitted["artifacts"])
    assert leftover_working_directories() == before

    fetched = cards.data.get(uid=card.uid, eager_load=True)
    assert fetched.uid == card.uid
    fetched.load()
    pd.testing.assert_frame_equal(fetched.data, FRAME)
    workspace = [path for path in pathlib.Path(tempfile.gettempdir()).glob("velk-data-??????")]
    assert workspace, "the eager load keeps its workspace while the holder lives"


def test_a_model_card_registers_through_cards_and_loads_without_path(cards, upload_peer):
    card = model_card()
    receipt = cards.register(card)
    assert card.uid == receipt.root.uid and card.version == receipt.root.version
    fetched = cards.model.get(uid=card.uid, eager_load=np.bool_(True))
    fetched.load()
    probe = np.array([[25.0], [55.0]])
    assert list(fetched.model.predict(probe)) == list(card.model.predict(probe))


def test_two_eager_gets_have_separate_workspaces_released_with_their_holders(cards):
    card = DataCard(FRAME, space="team", name="churn-data")
    cards.data.register(card)
    first = cards.data.get(uid=card.uid, eager_load=True)
    second = cards.data.get(uid=card.uid, eager_load=True)
    first.load()
    second.load()
    names = {path.name for path in pathlib.Path(tempfile.gettempdir()).glob("velk-data-??????")}
    assert len(names) >= 2
    del first, second
    import gc

    gc.collect()
    assert not names & {path.name for path in pathlib.Path(tempfile.gettempdir()).glob("velk-data-??????")}


@pytest.mark.parametrize("version, bump, sent_version, sent_bump", [
    ("2", None, "2", "patch"),
    ("2.3", VersionBump.Minor, "2.3", "minor"),
    ("1.4.2", None, "1.4.2", None),
])
def test_the_version_intent_sent(cards, upload_peer, version, bump, sent_version, sent_bump):
    card = PromptCard(Prompt("Hi", "gpt-4o", provider="openai"), "team", "greeting", version)
    receipt = cards.prompt.register(card, bump)
    (submitted,) = submissions(upload_peer)[0]
    assert submitted["metadata"].get("version") == sent_version
    assert submitted["metadata"].get("bump") == sent_bump
    assert card.uid == receipt.root.uid


REFUSALS = [
    (lambda cards: cards.register(None), "VELK_REGISTRY_400_INVALID_CARD_SPEC",
     "Cards.register requires a velk DataCard, ModelCard, or PromptCard", None),
    (lambda cards: cards.data.register(object()), "VELK_REGISTRY_400_INVALID_CARD_SPEC",
     "Cards.register requires a velk DataCard, ModelCard, or PromptCard", None),
    (lambda cards: cards.data.register(PromptCard(Prompt("Hi", "gpt-4o", provider="openai"), "team", "greeting")),
     "VELK_REGISTRY_400_INVALID_CARD_SPEC", "typed registry expects Data, got Prompt",
     {"expected_kind": "Data", "actual_kind": "Prompt"}),
    (lambda cards: cards.register(PromptCard(Prompt("Hi", "gpt-4o", provider="openai"), "team", "greeting"),
                                  None, DataSaveArgs()),
     "VELK_DATA_400_VALIDATION", "PromptCard registration does not accept save_args", None),
    (lambda cards: cards.register(DataCard(FRAME, space="team", name="churn-data"), "patch"),
     "VELK_DATA_400_VALIDATION", "version_bump must be a VersionBump", None),
    (lambda cards: cards.register(model_card(), None, DataSaveArgs()),
     "VELK_DATA_400_VALIDATION", "ModelCard registration requires ModelSaveArgs", None),
    (lambda cards: cards.register(PromptCard(Prompt("Hi", "gpt-4o", provider="openai"), "team", "greeting",
                                             "1.4.2"), VersionBump.Patch),
     "VELK_REGISTRY_400_INVALID_VERSION_BLOCK",
     "version_bump cannot be combined with an exact metadata.version pin; use a scope or omit version",
     {"field": "version_bump"}),
]


@pytest.mark.parametrize("call, code, message, details", REFUSALS)
def test_refusals_register_nothing(cards, upload_peer, call, code, message, details):
    before = leftover_working_directories()
    with pytest.raises(VelkError) as caught:
        call(cards)
    assert (caught.value.code, caught.value.message) == (code, message)
    if details is not None:
        assert caught.value.details == details
    assert submissions(upload_peer) == []
    assert leftover_working_directories() == before


def test_a_version_that_is_no_intent_is_refused_and_the_card_keeps_its_version(cards, upload_peer):
    card = PromptCard(Prompt("Hi", "gpt-4o", provider="openai"), "team", "greeting")
    card.version = "1.4.x"
    with pytest.raises(VelkError) as caught:
        cards.register(card)
    assert caught.value.code == "VELK_REGISTRY_400_INVALID_VERSION_BLOCK"
    assert caught.value.message.startswith("invalid card version: ")
    assert caught.value.details == {"field": "metadata.version"}
    assert card.version == "1.4.x" and submissions(upload_peer) == []


class FailingSave(DataCard):
    """A card whose save fails after seeing the save version."""

    def save(self, path, save_kwargs=None):
        self.seen_version = self.version
        raise VelkError("VELK_DATA_400_VALIDATION", "the disk is full")


def test_a_failed_save_leaves_the_card_version_as_it_was(cards, upload_peer):
    card = FailingSave(FRAME, space="team", name="churn-data", version="3")
    before = leftover_working_directories()
    with pytest.raises(VelkError):
        cards.data.register(card)
    assert (card.seen_version, card.version) == ("3.0.0", "3")
    assert submissions(upload_peer) == [] and leftover_working_directories() == before


class GuardedSpace(DataCard):
    """A card whose space may not become "quarantine"."""

    @property
    def space(self):
        return DataCard.space.__get__(self)

    @space.setter
    def space(self, value):
        if value == "quarantine":
            raise ValueError("space quarantine is refused here")
        DataCard.space.__set__(self, value)


def test_a_refused_write_back_leaves_the_card_identity_whole(cards, upload_peer):
    card = GuardedSpace(FRAME, space="team", name="churn-data", version="1.0.0")
    local_uid = card.uid
    registered = {"kind": "Data", "name": "churn-data", "version": "1.0.7", "space": "quarantine",
                  "uid": "01890a5d-ac96-774b-bcce-b302099a8157"}
    upload_peer.script("POST /v1/cards", {"status": 200, "headers": [["content-type", "application/json"]],
                                          "body": json.dumps({"root": registered, "upload_plans": [], "outcomes": [
                                              {"card_ref": registered, "spec_hash": "sha256:d",
                                               "status": "active", "outcome": "deduplicated"}]})})
    with pytest.raises(VelkError) as caught:
        cards.register(card)
    assert "space quarantine is refused here" in str(caught.value.details) + caught.value.message
    # Neither the uid nor the version the server chose stayed behind.
    assert (card.uid, card.version, card.space, card.name) == (local_uid, "1.0.0", "team", "churn-data")


def test_register_from_path_and_hydrate(cards, tmp_path):
    receipt = cards.register_from_path(ARTIFACT_CARD)
    (outcome,) = receipt.outcomes
    assert (outcome.card_ref.name, outcome.status, outcome.card_blob_uri) == ("customers-sample", "active", None)
    assert len(outcome.artifact_hash) == 64
    summary = cards.hydrate(receipt.root, tmp_path / "bundle")
    assert isinstance(summary, HydrationSummary)
    assert (summary.mode, summary.card_count, summary.artifact_count, summary.downloaded_artifact_count) == (
        "complete", 1, 1, 1)
    assert summary.destination == tmp_path / "bundle" and summary.root.uid == receipt.root.uid
    (payload,) = (tmp_path / "bundle").rglob("customers-sample.jsonl")
    assert payload.read_bytes() == ARTIFACT_FILE.read_bytes()
    metadata = cards.hydrate(receipt.root, tmp_path / "metadata", metadata_only=True)
    assert (metadata.mode, metadata.downloaded_artifact_count) == ("metadata", 0)
    with pytest.raises(TypeError, match="metadata_only"):
        cards.hydrate(receipt.root, tmp_path / "other", 1)


def test_a_failed_eager_load_leaves_no_workspace(cards):
    card = DataCard(FRAME, space="team", name="churn-data")
    cards.data.register(card)

    def workspaces():
        return {path.name for path in pathlib.Path(tempfile.gettempdir()).glob("velk-data-??????")}

    before = workspaces()
    with pytest.raises(VelkError, match="to_dict"):
        cards.data.get(uid=card.uid, eager_load=True, load_kwargs=5)
    assert workspaces() == before
    # Without eager_load the options are not looked at.
    assert cards.data.get(uid=card.uid, load_kwargs=5).uid == card.uid
