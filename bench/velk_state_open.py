"""Opening a hydrated bundle as a VelkState: 1,000 cards (a Service root and 999 Policy components, each with one
artifact) holding 2 GiB of artifacts in all, against `sha256sum` of the same payload files.

velk: `VelkState.from_path` on the bundle, whose reader verifies every payload's size and SHA-256. The same
layout with 1-byte payloads gives the open without the payload reads ("rest"); verification is the full open
minus the rest, and its throughput is set against `sha256sum` run as one process over all payload files. Every
read is from the page cache (one untimed pass first). Figures: median of the rounds; aims: verification at
least 0.8x sha256sum's throughput, the rest under 200 ms.
Run (after `make python`): .venv/bin/python bench/velk_state_open.py [cards] [megabytes] [rounds] [directory]
"""

import base64
import hashlib
import json
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from velk.state import VelkState

SPACE = "team"


def uid(index):
    return f"01890a5d-ac96-774b-bcce-{index + 1:012d}"


def ref(kind, name, index):
    return {"kind": kind, "name": name, "version": "1.0.0", "space": SPACE, "uid": uid(index)}


def key(card_ref):
    return f"{SPACE}/{card_ref['kind']}/{card_ref['name']}@1.0.0#{card_ref['uid']}"


def write(path, text_or_bytes):
    path.parent.mkdir(parents=True, exist_ok=True)
    if isinstance(text_or_bytes, bytes):
        path.write_bytes(text_or_bytes)
    else:
        path.write_text(text_or_bytes)


def write_bundle(root, cards, payload_bytes):
    """The bundle layout the registry client writes; every payload is `payload_bytes` random bytes."""
    refs = [ref("Service", "svc", 0)] + [ref("Policy", f"policy-{index:04d}", index) for index in range(1, cards)]
    aliases = ["root"] + [f"p{index:04d}" for index in range(1, cards)]
    entries, payload_files = [], []
    for index, card_ref in enumerate(refs):
        directory = f"cards/{aliases[index]}"
        if index == 0:
            targets = sorted(range(1, cards), key=lambda target: key(refs[target]))
            spec = {"components": [{"alias": aliases[target], "ref": refs[target]} for target in range(1, cards)]}
            relationships = {"outbound": [key(refs[target]) for target in targets],
                             "outbound_refs": [{"ref": refs[target], "alias": aliases[target]} for target in targets],
                             "inbound": [], "inbound_refs": []}
            artifacts = []
        else:
            spec = {"description": card_ref["name"]}
            relationships = {"outbound": [], "outbound_refs": [], "inbound": [], "inbound_refs": []}
            payload = os.urandom(payload_bytes)
            local_path = f"{directory}/artifacts/weights.bin"
            write(root / local_path, payload)
            payload_files.append(str(root / local_path))
            artifacts = [{"relative_path": "weights.bin",
                          "sha256": base64.b64encode(hashlib.sha256(payload).digest()).decode(),
                          "size_bytes": payload_bytes, "content_type": "application/octet-stream",
                          "local_path": local_path}]
        write(root / directory / "card.yaml", json.dumps({
            "apiVersion": "velk/v1", "kind": card_ref["kind"],
            "metadata": {"name": card_ref["name"], "version": "1.0.0", "space": SPACE, "uid": card_ref["uid"]},
            "spec": spec, "relationships": relationships}))
        write(root / directory / "relationships.yaml", json.dumps(relationships))
        write(root / directory / "artifacts.yaml", json.dumps(artifacts))
        write(root / "aliases" / f"{aliases[index]}.yaml",
              json.dumps({"alias": aliases[index], "card_ref": card_ref, "card_path": f"{directory}/card.yaml"}))
        entries.append({"aliases": [aliases[index]], "card_ref": card_ref, "card_path": f"{directory}/card.yaml",
                        "relationships_path": f"{directory}/relationships.yaml",
                        "artifact_inventory_path": f"{directory}/artifacts.yaml", "artifacts": artifacts})
    write(root / "metadata.yaml", json.dumps({
        "apiVersion": "velk/hydrated-bundle/v1", "hydration": "complete", "root": refs[0], "cards": entries,
        "card_count": cards, "artifact_count": cards - 1, "downloaded_artifact_count": cards - 1}))
    return payload_files


def timed(call):
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def main():
    cards = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 2048
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    scratch = pathlib.Path(tempfile.mkdtemp(dir=sys.argv[4] if len(sys.argv) > 4 else None))
    try:
        payload_bytes = megabytes * (1 << 20) // (cards - 1)
        full, small = scratch / "full", scratch / "small"
        files = write_bundle(full, cards, payload_bytes)
        write_bundle(small, cards, 1)
        sha256sum = ["sha256sum", *files]
        subprocess.run(sha256sum, check=True, capture_output=True)
        VelkState.from_path(full)
        opens, rests, peers = [], [], []
        for _ in range(rounds):
            opens.append(timed(lambda: VelkState.from_path(full)))
            rests.append(timed(lambda: VelkState.from_path(small)))
            peers.append(timed(lambda: subprocess.run(sha256sum, check=True, capture_output=True)))
        total_bytes = payload_bytes * (cards - 1)
        open_s, rest_s, peer_s = (statistics.median(values) for values in (opens, rests, peers))
        verify_s = open_s - rest_s
        velk_rate, peer_rate = total_bytes / verify_s / 1e6, total_bytes / peer_s / 1e6
        print(f"{cards} cards, {total_bytes / (1 << 20):.0f} MiB of artifacts, {rounds} rounds (medians)")
        print(f"open {open_s * 1000:.0f} ms; rest of the open {rest_s * 1000:.1f} ms (aim < 200 ms)")
        print(f"verification {verify_s * 1000:.0f} ms = {velk_rate:.0f} MB/s; sha256sum {peer_s * 1000:.0f} ms = "
              f"{peer_rate:.0f} MB/s; ratio {velk_rate / peer_rate:.2f} (aim >= 0.8)")
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
