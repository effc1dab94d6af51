"""Writes the files of a whole-process `velk eval run` benchmark.

usage: python bench/eval_run_files.py <directory> <records> [--mixed]

Plain: card.json with the ten assertion tasks of the engine benchmark
(bench/eval_bench_records.cpp) and records<N>.jsonl with its record lines.
--mixed: mixed.json and mixed<N>.jsonl, the repository's eval example with
its actual values hashed and its records repeated, for runs whose results hold
every outcome (passed, failed with messages, skipped by conditions and by
dependencies, item paths, agent fields).
"""

import json
import pathlib
import sys

import yaml

TASKS = [
    ("t0", "$.score", {"kind": "in_range", "min": 0, "max": 1, "inclusive": True}, None),
    ("t1", "$.label", "in", ["yes", "no"]),
    ("t2", "$.text", "contains", "world"),
    ("t3", "$.tokens", "less_than", 400),
    ("t4", "$.tags", "is_non_empty", None),
    ("t5", "$.text", {"kind": "has_max_length", "max": 100}, None),
    ("t6", "$.score", "greater_than_or_equals", 0.1),
    ("t7", "$.label", "equals", "yes"),
    ("t8", "$.tokens", {"kind": "is_type", "expected": "number"}, None),
    ("t9", "$.text", {"kind": "matches_regex", "pattern": "^hello"}, None),
]


def card(name, spec):
    return {
        "apiVersion": "velk/v1",
        "kind": "Verifier",
        "metadata": {"name": name, "version": "1.0.0", "space": "bench"},
        "spec": {"implementation": {"kind": "eval", "spec": spec}},
    }


def record_line(index):
    n = str(index)
    return (
        '{"record_id":"67e55044-10b1-426f-9247-bb680e5fe0c8","created_at":"2026-03-01T09:15:02Z",'
        '"trace_id":"0af7651916cd43dd8448eb211c80319c","context":{"score":0.' + str(index % 1000)
        + ',"label":"' + ("no" if index % 3 == 0 else "yes") + '","text":"hello world number ' + n
        + '","tokens":' + str(index % 517) + ',"tags":["a","b"],"meta":{"source":"bench","shard":'
        + str(index % 16) + "}}}"
    )


def plain(directory, count):
    tasks = {
        task_id: {"kind": "assertion", "id": task_id, "context_path": path, "operator": op, "expected": expected}
        for task_id, path, op, expected in TASKS
    }
    spec = {"tasks": tasks, "pass_gate": {"kind": "overall_pass_rate", "threshold": 0.8}}
    (directory / "card.json").write_text(json.dumps(card("checks", spec)))
    with open(directory / f"records{count}.jsonl", "w") as out:
        for index in range(count):
            out.write(record_line(index) + "\n")


def mixed(directory, count):
    examples = pathlib.Path(__file__).resolve().parent.parent / "examples" / "eval"
    example = yaml.safe_load((examples / "offer-eval.yml").read_text())
    spec = example["spec"]["implementation"]["spec"]
    spec["context_capture"] = "hash"
    (directory / "mixed.json").write_text(json.dumps(card("mixed", spec)))
    lines = (examples / "offer-records.jsonl").read_text().splitlines()
    with open(directory / f"mixed{count}.jsonl", "w") as out:
        for index in range(count):
            out.write(lines[index % len(lines)] + "\n")


def main():
    directory = pathlib.Path(sys.argv[1])
    count = int(sys.argv[2])
    directory.mkdir(parents=True, exist_ok=True)
    (mixed if "--mixed" in sys.argv[3:] else plain)(directory, count)


if __name__ == "__main__":
    main()
