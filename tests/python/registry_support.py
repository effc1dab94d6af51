"""The loopback platform peer serving the in-memory card registry (tests/fakes/dialects/card_registry.py and
its fixtures), the cards the registry tests store in it, and what they read back from it."""

import json
import urllib.request

import pandas as pd
import pytest

from client_support import API_KEY, bare_environment  # noqa: F401
from velk.cards import Cards
from velk.client import VelkClient
from velk.data import DataCard
from velk.prompt import Prompt, PromptCard

REGISTRY_DIALECTS = "platform_auth+card_registry+card_registry_fixtures"

# The two seeded versions of one Policy card.
POLICY_UID_1 = "01890a5d-ac96-774b-bcce-b302099a8057"
POLICY_UID_2 = "01890a5d-ac96-774b-bcce-b302099a8058"
DATA_UID = "01890a5d-ac96-774b-bcce-b302099a8101"
PROMPT_UID = "01890a5d-ac96-774b-bcce-b302099a8201"
MODEL_UID = "01890a5d-ac96-774b-bcce-b302099a8301"


@pytest.fixture
def registry_peer(fake_peer):
    return fake_peer(dialect=REGISTRY_DIALECTS, plain=True, max_lifetime=300.0)


@pytest.fixture
def cards(bare_environment, registry_peer):
    return Cards(VelkClient(server_url=registry_peer.origin, credential=API_KEY))


def post(peer, path, value):
    request = urllib.request.Request(peer.origin + path, data=json.dumps(value).encode(), method="POST",
                                     headers={"content-type": "application/json"})
    with urllib.request.urlopen(request, timeout=10) as reply:
        return json.loads(reply.read())


def store(peer, *envelopes, status="active", created_at="2026-03-01T12:00:00Z",
          updated_at="2026-03-01T12:00:00.250Z"):
    """Stores whole envelopes in the registry."""
    post(peer, "/v1/cards/test/cards", {"cards": [
        {"card": envelope, "created_at": created_at, "updated_at": updated_at, "status": status}
        for envelope in envelopes]})


def registered(envelope):
    """The envelope as the registry holds it: with a spec hash."""
    envelope["metadata"].setdefault("spec_hash", "sha256:" + envelope["metadata"]["uid"][-4:])
    return envelope


def data_envelope(name="churn-data", version="1.0.0", uid=DATA_UID):
    card = DataCard(pd.DataFrame({"age": [20, 40], "y": [0, 1]}), space="team", name=name, version=version, uid=uid)
    return registered(json.loads(card.model_dump_json()))


def prompt_envelope(name="greeting", version="1.0.0", uid=PROMPT_UID):
    card = PromptCard(Prompt("Hi", "gpt-4o", provider="openai"), "team", name, version, uid)
    return registered(json.loads(card.model_dump_json()))


def model_envelope(name="churn-model", version="1.0.0", uid=MODEL_UID):
    from sklearn.linear_model import LogisticRegression
    from velk.model import ModelCard, ModelCardMetadata, ModelSignature, SampleInput

    frame = pd.DataFrame({"age": [20.0, 30.0, 40.0, 50.0]})
    target = pd.DataFrame({"churned": [0, 0, 1, 1]})
    model = LogisticRegression().fit(frame.to_numpy(), target["churned"].to_numpy())
    metadata = ModelCardMetadata(task_type="binary_classification",
                                 signature=ModelSignature.from_data(inputs=frame, outputs=target),
                                 sample_input=SampleInput.from_python_object(frame))
    card = ModelCard(model, metadata=metadata, space="team", name=name, version=version, uid=uid)
    return registered(json.loads(card.model_dump_json()))


def card_targets(peer):
    """(method, target) of every registry request, in order."""
    return [(request["method"], request["target"]) for request in peer.requests()
            if request["target"].startswith("/v1/cards") and "/test/" not in request["target"]]
