"""`ModelCard` save and load of a PyTorch state dict against `safetensors.torch.save_file`/`load_file`.

A module of float32 linear layers whose state dict holds [megabytes] MB (default 100) is saved as a
Model card (`ModelCard(TorchInterface(model=...)).save(dir)`: the interface writes `model.safetensors`,
then `card.json`) and read back (`ModelCard.from_path(dir, interface=TorchInterface(model=other))`:
`card.json` read and checked, the weights loaded with `load_file` and put into the other module with
`load_state_dict`). The peer saves the same state dict with `save_file` and reads it with `load_file`;
`load_file` maps the file and reads nothing until a tensor is used, so the peer's load is also timed
followed by `load_state_dict` into a module (the same work as velk's load: the weights read into the
model). Both write into the same directory tree; each round runs velk save, peer save, velk load, peer
load, peer load into the module. Figures: minimum and median per call; ratios of the medians.
Run: taskset -c 2,3 .venv/bin/python bench/model_card_torch_vs_safetensors.py [megabytes] [rounds]
"""

import statistics
import sys
import tempfile
import time
from pathlib import Path

import torch
from safetensors.torch import load_file, save_file

from velk.model import ModelCard, ModelCardMetadata, ModelSignature, TorchInterface

WIDTH = 1024


class Stack(torch.nn.Module):
    def __init__(self, layers):
        super().__init__()
        self.layers = torch.nn.ModuleList(torch.nn.Linear(WIDTH, WIDTH) for _ in range(layers))

    def forward(self, value):
        for layer in self.layers:
            value = layer(value)
        return value


def main():
    megabytes = int(sys.argv[1]) if len(sys.argv) > 1 else 100
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    layers = max(1, round(megabytes * 2**20 / ((WIDTH * WIDTH + WIDTH) * 4)))
    torch.manual_seed(0)
    net, other = Stack(layers), Stack(layers)
    size = sum(t.numel() * t.element_size() for t in net.state_dict().values())
    signature = ModelSignature.from_data(inputs=torch.zeros(2, WIDTH), outputs=torch.zeros(2, WIDTH))
    card = ModelCard(TorchInterface(model=net), metadata=ModelCardMetadata(signature=signature))
    state = net.state_dict()

    times = {"velk save": [], "peer save": [], "velk load": [], "peer load": [], "peer into": []}
    with tempfile.TemporaryDirectory(dir=Path(__file__).resolve().parents[1] / "build") as scratch:
        card_dir, peer_file = Path(scratch) / "card", Path(scratch) / "peer.safetensors"

        def timed(name, call):
            start = time.perf_counter()
            result = call()
            times[name].append(time.perf_counter() - start)
            return result

        for _ in range(rounds):
            timed("velk save", lambda: card.save(card_dir))
            timed("peer save", lambda: save_file(state, str(peer_file)))
            loaded = timed("velk load", lambda: ModelCard.from_path(card_dir, interface=TorchInterface(model=other)))
            weights = timed("peer load", lambda: load_file(str(peer_file)))
            timed("peer into", lambda: other.load_state_dict(load_file(str(peer_file))))
            del loaded, weights
        assert all(torch.equal(a, b) for a, b in zip(other.state_dict().values(), state.values()))

    print(f"state dict {size / 2**20:.0f} MB ({layers} layers), {rounds} rounds")
    for name, values in times.items():
        print(f"{name:10} min {min(values) * 1e3:8.1f} ms  median {statistics.median(values) * 1e3:8.1f} ms")
    for velk, peer in (("velk save", "peer save"), ("velk load", "peer load"), ("velk load", "peer into")):
        ratio = statistics.median(times[velk]) / statistics.median(times[peer])
        print(f"{velk} / {peer} (medians): {ratio:.3f}")


if __name__ == "__main__":
    main()
