"""Hydrated bundles for the VelkState tests: a card graph of a Service, an Agent, a Prompt, a Model and a Data
card, its Model and Data saved by their own holders, stored in the loopback card registry and hydrated by the
registry client (the velk_state_hydrate test command)."""

import json
import os
import pathlib
import subprocess

import pandas as pd
import pytest

from registry_support import post

BUILD_TESTS = pathlib.Path(__file__).resolve().parents[2] / "build" / "native" / "tests"
HYDRATE_TOOL = pathlib.Path(os.environ.get("VELK_STATE_HYDRATE", BUILD_TESTS / "state_hydrate" / "velk_state_hydrate"))
GRAPH_DIALECTS = "platform_auth+card_registry+card_registry_downloads+card_registry_graph"
API_KEY = "velk_ak_test-key"

SERVICE_UID = "01890a5d-ac96-774b-bcce-b302099a9001"
AGENT_UID = "01890a5d-ac96-774b-bcce-b302099a9002"
PROMPT_UID = "01890a5d-ac96-774b-bcce-b302099a9003"
MODEL_UID = "01890a5d-ac96-774b-bcce-b302099a9004"
DATA_UID = "01890a5d-ac96-774b-bcce-b302099a9005"
VERIFIER_UID = "01890a5d-ac96-774b-bcce-b302099a9006"


def ref(kind, name, uid):
    return {"kind": kind, "name": name, "version": "1.0.0", "space": "team", "uid": uid}


def training_frame():
    return pd.DataFrame({"age": [20.0, 30.0, 40.0, 50.0]}), pd.DataFrame({"churned": [0, 0, 1, 1]})


def model_holder():
    from sklearn.linear_model import LogisticRegression

    from velk.model import ModelCard, ModelCardMetadata, ModelSignature, SampleInput

    frame, target = training_frame()
    model = LogisticRegression().fit(frame.to_numpy(), target["churned"].to_numpy())
    metadata = ModelCardMetadata(task_type="binary_classification",
                                 signature=ModelSignature.from_data(inputs=frame, outputs=target),
                                 sample_input=SampleInput.from_python_object(frame))
    return ModelCard(model, metadata=metadata, space="team", name="churn-model", version="1.0.0", uid=MODEL_UID)


def data_holder():
    from velk.data import DataCard

    return DataCard(pd.DataFrame({"age": [20, 40, 60], "y": [0, 1, 1]}), space="team", name="churn-data",
                    version="1.0.0", uid=DATA_UID)


def prompt_holder():
    from velk.prompt import Prompt, PromptCard

    return PromptCard(Prompt("Hi", "gpt-4o", provider="openai"), "team", "greeting", "1.0.0", PROMPT_UID)


def saved(holder, directory):
    """The holder's envelope after `save` into the directory, and its files (card.json aside) as payloads."""
    holder.save(directory)
    payloads = [{"relative_path": path.relative_to(directory).as_posix(), "data_hex": path.read_bytes().hex(),
                 "road": "local"}
                for path in sorted(directory.rglob("*")) if path.is_file() and path.name != "card.json"]
    envelope = json.loads(holder.model_dump_json())
    return envelope, payloads


def with_relationships(envelope, outbound):
    """The envelope with the relationships its spec projects: `outbound` as (ref, alias or None) pairs."""
    def key(target):
        return f"{target['space']}/{target['kind']}/{target['name']}@{target['version']}#{target['uid']}"

    ordered = sorted(outbound, key=lambda pair: key(pair[0]))
    envelope["relationships"] = {
        "outbound": [key(target) for target, _ in ordered],
        "outbound_refs": [{"ref": target, **({"alias": alias} if alias else {})} for target, alias in ordered],
        "inbound": [], "inbound_refs": []}
    return envelope


def graph_cards(scratch):
    """The graph's cards as the registry's graph fixture takes them, and the Model's and Data's payload files."""
    model_envelope, model_payloads = saved(model_holder(), scratch / "model")
    data_envelope, data_payloads = saved(data_holder(), scratch / "data")
    prompt_envelope = json.loads(prompt_holder().model_dump_json())
    agent_ref, prompt_ref = ref("Agent", "helper", AGENT_UID), ref("Prompt", "greeting", PROMPT_UID)
    model_ref, data_ref = ref("Model", "churn-model", MODEL_UID), ref("Data", "churn-data", DATA_UID)
    verifier_ref = ref("Verifier", "exact", VERIFIER_UID)
    agent = with_relationships({
        "apiVersion": "velk/v1", "kind": "Agent",
        "metadata": {"name": "helper", "version": "1.0.0", "space": "team", "uid": AGENT_UID},
        "spec": {"prompt": prompt_ref, "execution_route": {"kind": "native"}}}, [(prompt_ref, None)])
    verifier = with_relationships({
        "apiVersion": "velk/v1", "kind": "Verifier",
        "metadata": {"name": "exact", "version": "1.0.0", "space": "team", "uid": VERIFIER_UID},
        "spec": {"implementation": {"kind": "drift", "spec": {
            "method": "Spc", "signal": {"kind": "Metric", "name": "m"}, "condition": {"kind": "Statistical"}}}}}, [])
    components = [(agent_ref, "helper"), (prompt_ref, "greeting"), (model_ref, "churn"), (data_ref, "training"),
                  (verifier_ref, "exact")]
    service = with_relationships({
        "apiVersion": "velk/v1", "kind": "Service",
        "metadata": {"name": "churn-svc", "version": "1.0.0", "space": "team", "uid": SERVICE_UID},
        "spec": {"components": [{"alias": alias, "ref": target} for target, alias in components]}}, components)
    cards = [{"card": service}, {"card": agent}, {"card": with_relationships(prompt_envelope, [])},
             {"card": with_relationships(model_envelope, []), "payloads": model_payloads},
             {"card": with_relationships(data_envelope, []), "payloads": data_payloads},
             {"card": verifier}]
    return cards, scratch / "model", scratch / "data"


def hydrate(peer, destination):
    environment = {"PATH": os.environ.get("PATH", ""), "HOME": str(destination.parent),
                   "VELK_CONFIG_HOME": str(destination.parent / "config"), "VELK_SERVER_URL": peer.origin,
                   "VELK_API_KEY": API_KEY}
    reply = subprocess.run([str(HYDRATE_TOOL), "hydrate", "Service", "team", "churn-svc", str(destination)],
                           env=environment, timeout=60, capture_output=True, text=True)
    assert reply.returncode == 0, reply.stderr
    return destination


def registration_manifest_hash(directory):
    """The artifact manifest hash the registration derives for the files of a saved card directory."""
    staged = directory.parent / (directory.name + "-artifacts")
    staged.mkdir()
    for path in directory.rglob("*"):
        if path.is_file() and path.name != "card.json":
            target = staged / path.relative_to(directory)
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(path.read_bytes())
    reply = subprocess.run([str(HYDRATE_TOOL), "manifest-hash", str(staged)], check=True, timeout=60,
                           capture_output=True, text=True)
    return reply.stdout.strip()


@pytest.fixture(scope="module")
def hydrated_graph(tmp_path_factory):
    """(bundle directory, Model card directory, Data card directory) of the graph hydrated once per module."""
    import sys

    fakes = pathlib.Path(__file__).resolve().parents[1] / "fakes"
    sys.path.insert(0, str(fakes))
    try:
        from fake_peer import FakePeer
    finally:
        sys.path.remove(str(fakes))
    scratch = tmp_path_factory.mktemp("graph")
    peer = FakePeer(dialect=GRAPH_DIALECTS, plain=True, max_lifetime=300.0)
    try:
        cards, model_dir, data_dir = graph_cards(scratch)
        post(peer, "/v1/cards/test/graph", {"cards": cards})
        bundle = hydrate(peer, scratch / "bundle")
    finally:
        peer.stop()
    return bundle, model_dir, data_dir


def add_alias(bundle, alias, new_alias):
    """Gives the card of `alias` a further alias in a hydrated bundle (documents written back as JSON text)."""
    import yaml

    metadata_path = bundle / "metadata.yaml"
    metadata = yaml.safe_load(metadata_path.read_text())
    entry = next(card for card in metadata["cards"] if alias in card["aliases"])
    entry["aliases"] = sorted(entry["aliases"] + [new_alias])
    metadata_path.write_text(json.dumps(metadata))
    projection = yaml.safe_load((bundle / "aliases" / f"{alias}.yaml").read_text())
    projection["alias"] = new_alias
    (bundle / "aliases" / f"{new_alias}.yaml").write_text(json.dumps(projection))


def replace_payload(bundle, alias, content):
    """Replaces every payload of the card of `alias` with `content`, its inventory and manifest entries updated to
    the new digest and size, so that the bundle still verifies."""
    import base64
    import hashlib

    import yaml

    metadata_path = bundle / "metadata.yaml"
    metadata = yaml.safe_load(metadata_path.read_text())
    entry = next(card for card in metadata["cards"] if alias in card["aliases"])
    digest = base64.b64encode(hashlib.sha256(content).digest()).decode()
    inventory_path = bundle / entry["artifact_inventory_path"]
    inventory = yaml.safe_load(inventory_path.read_text())
    for artifacts in (entry["artifacts"], inventory):
        for artifact in artifacts:
            artifact["sha256"], artifact["size_bytes"] = digest, len(content)
            (bundle / artifact["local_path"]).write_bytes(content)
    metadata_path.write_text(json.dumps(metadata))
    inventory_path.write_text(json.dumps(inventory))
