"""TorchInterface of velk.data on real tensors: safetensors and pickle
artifacts read back by torch and safetensors themselves, their statistics,
loading restricted to weights, the payload checks and the option record."""

import hashlib
import json
import os
import pathlib
import subprocess
import sys
import textwrap

import pytest
import safetensors.torch
import torch

from velk._velk import VelkError
from velk.data import DataCard, TorchInterface


def assert_stats_match(stats, artifact, col_count):
    assert stats.byte_count == os.stat(artifact).st_size
    assert stats.sha256 == hashlib.sha256(artifact.read_bytes()).hexdigest()
    assert (stats.row_count, stats.col_count) == (None, col_count)


def test_empty_interface_and_its_record():
    interface = TorchInterface(data=None)
    assert (interface.has_source, interface.save_format, interface.kind) == (False, "safetensors", "Torch")
    assert interface.to_dict() == {
        "kind": "Torch", "meta": {"framework_version": torch.__version__, "save_format": "Safetensors"}}
    assert TorchInterface(save_format="  PICKLE ").save_format == "pickle"
    assert TorchInterface(save_format="pickle").to_dict()["meta"]["save_format"] == "Pickle"


def test_save_format_is_refused_with_its_normalised_text():
    with pytest.raises(VelkError) as caught:
        TorchInterface(save_format=" Safe-Tensors")
    assert caught.value.code == "VELK_DATA_400_INVALID_INTERFACE_OPTION"
    assert caught.value.message == 'invalid save_format value "safe_tensors"; expected one of: safetensors, pickle'
    assert caught.value.details == {"field": "save_format", "got": "safe_tensors", "accepted": ["safetensors", "pickle"]}


def test_single_tensor_safetensors_round_trip(tmp_path):
    tensor = torch.arange(6, dtype=torch.float32).reshape(2, 3)
    stats = TorchInterface(data=tensor).save(tmp_path)
    artifact = tmp_path / "data" / "data.safetensors"
    assert sorted(p.name for p in (tmp_path / "data").iterdir()) == ["data.safetensors"]
    assert_stats_match(stats, artifact, 1)
    written = safetensors.torch.load_file(artifact)
    assert list(written) == ["value"] and torch.equal(written["value"], tensor)
    loaded = TorchInterface()
    loaded.load(tmp_path)
    assert loaded.has_source
    # The reloaded payload is the saved mapping {"value": tensor}: one column
    # again, and saving it again gives the same tensors.
    again = tmp_path / "again"
    assert loaded.save(again).col_count == 1
    assert torch.equal(safetensors.torch.load_file(again / "data" / "data.safetensors")["value"], tensor)


def test_mapping_of_tensors_keeps_its_names(tmp_path):
    tensors = {"weight": torch.ones(2, 2), "bias": torch.zeros(3, dtype=torch.int64)}
    stats = TorchInterface(data=tensors).save(tmp_path)
    artifact = tmp_path / "data" / "data.safetensors"
    assert_stats_match(stats, artifact, 2)
    written = safetensors.torch.load_file(artifact)
    assert sorted(written) == ["bias", "weight"]
    for name, tensor in tensors.items():
        assert torch.equal(written[name], tensor)


def test_pickle_hands_the_payload_itself_to_torch(tmp_path, monkeypatch):
    payload = {"a": torch.tensor([1.5, 2.5]), "b": torch.tensor([[1, 2]])}
    seen = []
    real_save, real_load = torch.save, torch.load

    def recording_save(obj, file, *args, **kwargs):
        seen.append(("save", obj, type(file)))
        return real_save(obj, file, *args, **kwargs)

    def recording_load(file, *args, **kwargs):
        seen.append(("load", kwargs, type(file)))
        return real_load(file, *args, **kwargs)

    monkeypatch.setattr(torch, "save", recording_save)
    monkeypatch.setattr(torch, "load", recording_load)
    stats = TorchInterface(data=payload, save_format="pickle").save(tmp_path)
    artifact = tmp_path / "data" / "data.pt"
    assert sorted(p.name for p in (tmp_path / "data").iterdir()) == ["data.pt"]
    assert_stats_match(stats, artifact, 2)
    loaded = TorchInterface(save_format="pickle")
    loaded.load(tmp_path)
    assert seen[0][1] is payload and seen[0][2] is pathlib.PosixPath
    assert seen[1][1] == {"weights_only": True} and seen[1][2] is pathlib.PosixPath
    back = real_load(artifact, weights_only=True)
    assert set(back) == {"a", "b"} and all(torch.equal(back[k], payload[k]) for k in payload)


class Gadget:
    """An object that loading restricted to weights must not rebuild."""


def test_pickle_load_refuses_arbitrary_objects(tmp_path):
    (tmp_path / "data").mkdir()
    torch.save({"gadget": Gadget()}, tmp_path / "data" / "data.pt")
    interface = TorchInterface(data=torch.zeros(1), save_format="pickle")
    with pytest.raises(VelkError, match="(?i)weights_only|unsupported global"):
        interface.load(tmp_path)
    assert interface.has_source


def columns(card):
    return [(f.name, f.dtype, [d.length for d in f.shape]) for f in card.schema.columns]


def test_a_card_over_a_tensor_mapping_has_a_field_per_tensor(tmp_path):
    tensors = {"weight": torch.ones(2, 3), "bias": torch.zeros(3, dtype=torch.int64), "mask": torch.ones(4).bool()}
    card = DataCard(TorchInterface(data=tensors))
    assert columns(card) == [("weight", "float32", [2, 3]), ("bias", "int64", [3]), ("mask", "bool", [4])]
    card.save(tmp_path)
    assert card.stats.col_count == 3
    back = DataCard.from_path(tmp_path)
    back.load(tmp_path)
    assert sorted(back.data) == ["bias", "mask", "weight"]
    assert columns(back) == columns(card)


@pytest.mark.parametrize(
    "tensors, code, message, details",
    [
        ({"weight": torch.ones(2), "rows": [1, 2]}, "VELK_DATA_400_UNKNOWN_DATA_TYPE",
         "expected a torch.Tensor or mapping of tensor values", {"column": "rows"}),
        ({"Weight": torch.ones(2)}, "VELK_DATA_400_VALIDATION", "DataCard schema column name is invalid",
         {"column": "Weight", "source": "identifier must match [a-z][a-z0-9_-]{2,63}"}),
        ({"w": torch.ones(2, dtype=torch.complex64)}, "VELK_DATA_400_UNKNOWN_DATA_TYPE",
         "unsupported torch dtype: complex64", {}),
    ],
)
def test_a_card_refuses_a_mapping_it_cannot_describe(tensors, code, message, details):
    with pytest.raises(VelkError) as caught:
        DataCard(TorchInterface(data=tensors))
    assert (caught.value.code, caught.value.message, caught.value.details) == (code, message, details)


def test_tensor_subclass_and_custom_mapping_are_accepted(tmp_path):
    class Marked(torch.Tensor):
        pass

    marked = torch.ones(3).as_subclass(Marked)
    assert TorchInterface(data=marked).save(tmp_path / "one").col_count == 1

    class Pairs:
        def keys(self):
            return ["x"]

        def items(self):
            return [("x", torch.full((2,), 7.0))]

    TorchInterface(data=Pairs()).save(tmp_path / "two")
    written = safetensors.torch.load_file(tmp_path / "two" / "data" / "data.safetensors")
    assert torch.equal(written["x"], torch.full((2,), 7.0))


class Items:
    """A mapping-like object whose `items` yields what it is given."""

    def __init__(self, pairs):
        self.pairs = pairs

    def keys(self):
        return []

    def items(self):
        return self.pairs


@pytest.mark.parametrize(
    "payload, code, message",
    [
        (None, "VELK_DATA_400_VALIDATION", "TorchInterface.save requires a torch.Tensor or tensor mapping"),
        ([torch.zeros(1)], "VELK_DATA_400_UNKNOWN_DATA_TYPE", "expected a torch.Tensor or mapping of tensor values"),
        (Items([("a", torch.zeros(1), 3)]), "VELK_DATA_400_VALIDATION",
         "Torch tensor mappings must yield key/value pairs"),
        (Items([["a", torch.zeros(1)]]), "VELK_SPEC_500_INTERNAL", "Python object downcast failed"),
    ],
)
def test_payload_refusals_leave_no_artifact(tmp_path, payload, code, message):
    with pytest.raises(VelkError) as caught:
        TorchInterface(data=payload).save(tmp_path)
    assert (caught.value.code, caught.value.message) == (code, message)
    assert not (tmp_path / "data" / "data.safetensors").exists()
    assert not (tmp_path / "data").exists() or list((tmp_path / "data").iterdir()) == []


def test_non_text_keys_are_the_converted_type_error(tmp_path):
    with pytest.raises(VelkError) as caught:
        TorchInterface(data=Items([(1, torch.zeros(1))])).save(tmp_path)
    assert "'int' object" in caught.value.message


def test_failed_save_keeps_the_earlier_artifact(tmp_path):
    TorchInterface(data=torch.ones(2)).save(tmp_path)
    artifact = tmp_path / "data" / "data.safetensors"
    before = artifact.read_bytes()
    # safetensors refuses tensors that share memory.
    shared = torch.zeros(4)
    with pytest.raises(VelkError):
        TorchInterface(data={"a": shared, "b": shared[:2]}).save(tmp_path)
    assert artifact.read_bytes() == before
    assert sorted(p.name for p in (tmp_path / "data").iterdir()) == ["data.safetensors"]


def test_load_without_the_artifact_keeps_the_payload(tmp_path):
    tensor = torch.ones(1)
    interface = TorchInterface(data=tensor)
    with pytest.raises(VelkError) as caught:
        interface.load(tmp_path)
    assert (caught.value.code, caught.value.message) == ("VELK_SPEC_500_INTERNAL", "local IO failed")
    assert caught.value.details == {"source": f"local path is not a file: {tmp_path / 'data' / 'data.safetensors'}"}
    assert interface.has_source


def test_keyword_dictionaries(tmp_path):
    interface = TorchInterface(data=torch.ones(1))
    interface.save(tmp_path, {"anything": 1})
    interface.load(tmp_path, load_kwargs={"x": 2})
    with pytest.raises(TypeError, match="argument 'save_kwargs'"):
        interface.save(tmp_path, [])
    with pytest.raises(TypeError, match="argument 'save_format'"):
        TorchInterface(save_format=3)
    with pytest.raises(TypeError):
        TorchInterface(torch.ones(1))


def test_dispatch_round_trip_shares_the_tensor(boundary):
    tensor = torch.ones(2)
    interface = boundary.TorchInterface(data=tensor, save_format="Pickle")
    back = boundary.data_dispatch_roundtrip(interface)
    assert type(back) is boundary.TorchInterface and back is not interface
    assert (back.save_format, back.has_source) == ("pickle", True)
    assert boundary.data_interface_record(back) == {
        "kind": "Torch", "meta": {"framework_version": torch.__version__, "save_format": "Pickle"}}
    assert boundary.data_detect_kind(tensor) == "Torch"


WITHOUT_TORCH = textwrap.dedent(
    """
    import json, sys
    sys.modules["torch"] = None
    sys.path.insert(0, sys.argv[2])
    import _velk_boundary_probe as probe
    from velk._velk import VelkError
    from velk.data import DataCard, TorchInterface

    class Tensor:
        pass

    Tensor.__module__ = "torch"
    out = {"meta": TorchInterface().to_dict()["meta"]}
    try:
        TorchInterface(data=Tensor()).save(sys.argv[1])
    except VelkError as error:
        out["save"] = [error.code, error.message]
    try:
        probe.data_detect_kind(Tensor())
    except probe.VelkError as error:
        out["detect"] = error.code
    out["others"] = [probe.data_detect_kind(value) for value in ({"q": "select 1"}, "rows.jsonl.gz")]
    print(json.dumps(out))
    """
)


def test_without_torch_nothing_is_a_tensor(tmp_path):
    probe_dir = pathlib.Path(__file__).resolve().parents[2] / "build" / "native" / "tests" / "python_boundary_probe"
    probe_dir = os.environ.get("VELK_BOUNDARY_PROBE_DIR", str(probe_dir))
    result = subprocess.run([sys.executable, "-c", WITHOUT_TORCH, str(tmp_path), probe_dir], capture_output=True,
                            text=True, timeout=120, check=True,
                            env=dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path)))
    outcome = json.loads(result.stdout.strip().splitlines()[-1])
    assert outcome == {
        "meta": {"framework_version": "unknown", "save_format": "Safetensors"},
        "save": ["VELK_DATA_400_UNKNOWN_DATA_TYPE", "expected a torch.Tensor or mapping of tensor values"],
        "detect": "VELK_DATA_400_UNKNOWN_DATA_TYPE",
        "others": ["Sql", "Jsonl"],
    }
    assert not (tmp_path / "data").exists()
