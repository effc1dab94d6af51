"""Opening a hydrated bundle against sha256sum over the same payloads.

Writes a bundle of a Service card and CARDS - 1 Policy cards, each Policy
with one payload, TOTAL_MB megabytes of payloads in all, then times, in
alternating rounds, `velk_state_open` (which verifies every payload's size
and SHA-256) and `sha256sum` over the payload files. A second bundle of the
same cards with 1-byte payloads gives the time of the rest of the opening.

    python bench/state_open_vs_sha256sum.py build/native/bench/velk_state_open CARDS TOTAL_MB ROUNDS DIR
"""

import base64
import hashlib
import json
import os
import subprocess
import sys
import time

SPACE = "team"


def uid(i):
    return "0190a6e1-7f4e-7c3a-9b2d-%012d" % i


def ref(kind, name, i):
    return {"kind": kind, "name": name, "version": "1.0.0", "space": SPACE, "uid": uid(i)}


def key(r):
    return "%s/%s/%s@%s#%s" % (r["space"], r["kind"], r["name"], r["version"], r["uid"])


def write(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(value, f)


def write_bundle(root, cards, payload_bytes):
    root_ref = ref("Service", "shop", 0)
    policies = [(ref("Policy", "p%05d" % i, i), "p%05d" % i) for i in range(1, cards)]
    entries = []
    payloads = []
    chunk = os.urandom(1 << 20)

    def add(card_ref, alias, spec, relationships, artifacts):
        directory = "cards/" + card_ref["name"]
        write(os.path.join(root, directory, "card.yaml"),
              {"apiVersion": "velk/v1", "kind": card_ref["kind"],
               "metadata": {"name": card_ref["name"], "version": "1.0.0", "space": SPACE, "uid": card_ref["uid"]},
               "spec": spec, "relationships": relationships})
        write(os.path.join(root, directory, "relationships.yaml"), relationships)
        write(os.path.join(root, directory, "artifacts.yaml"), artifacts)
        write(os.path.join(root, "aliases", alias + ".yaml"),
              {"alias": alias, "card_ref": card_ref, "card_path": directory + "/card.yaml"})
        entries.append({"aliases": [alias], "card_ref": card_ref, "card_path": directory + "/card.yaml",
                        "relationships_path": directory + "/relationships.yaml",
                        "artifact_inventory_path": directory + "/artifacts.yaml", "artifacts": artifacts})

    ordered = sorted(policies, key=lambda p: key(p[0]))
    add(root_ref, "shop", {"components": [{"alias": alias, "ref": r} for r, alias in policies]},
        {"outbound": [key(r) for r, _ in ordered], "outbound_refs": [{"ref": r, "alias": a} for r, a in ordered],
         "inbound": [], "inbound_refs": []}, [])
    empty = {"outbound": [], "outbound_refs": [], "inbound": [], "inbound_refs": []}
    for card_ref, alias in policies:
        local = "cards/%s/artifacts/model.bin" % card_ref["name"]
        path = os.path.join(root, local)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        digest = hashlib.sha256()
        with open(path, "wb") as f:
            left = payload_bytes
            while left:
                piece = chunk[: min(left, len(chunk))]
                f.write(piece)
                digest.update(piece)
                left -= len(piece)
        payloads.append(path)
        add(card_ref, alias, {}, empty,
            [{"relative_path": "model.bin", "sha256": base64.b64encode(digest.digest()).decode(),
              "size_bytes": payload_bytes, "content_type": None, "local_path": local}])
    count = len(policies)
    write(os.path.join(root, "metadata.yaml"),
          {"apiVersion": "velk/hydrated-bundle/v1", "hydration": "complete", "root": root_ref, "cards": entries,
           "card_count": cards, "artifact_count": count, "downloaded_artifact_count": count})
    return payloads


def timed(command):
    start = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    opener, cards, total_mb, rounds, directory = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
    big = os.path.join(directory, "bundle-big")
    small = os.path.join(directory, "bundle-small")
    payloads = write_bundle(big, cards, total_mb * (1 << 20) // (cards - 1))
    write_bundle(small, cards, 1)
    ours, theirs = [], []
    for _ in range(rounds):
        ours.append(timed([opener, big, "1"]))
        theirs.append(timed(["sha256sum"] + payloads))
    rest = subprocess.run([opener, small, str(rounds)], check=True, capture_output=True, text=True).stdout.strip()
    print("verify+open %.3f s, sha256sum %.3f s (medians of %d): throughput %.2fx sha256sum's"
          % (sorted(ours)[rounds // 2], sorted(theirs)[rounds // 2], rounds,
             sorted(theirs)[rounds // 2] / sorted(ours)[rounds // 2]))
    print("rest of the open (1-byte payloads): " + rest)


if __name__ == "__main__":
    main()
