#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target (fuzz/corpus/<target>/) from
the inputs the test suites already use: the string literals of chosen test
files (adjacent literals joined, as the compiler joins them), the argument
lists of the command-line tables, and the example workspace's files.

    fuzz/make_seeds.py        rewrites fuzz/corpus from the current tests

Each seed is named by the SHA-1 of its bytes, so rerunning adds what the
tests gained and leaves the rest alone.
"""

import hashlib
import pathlib
import re
import shutil
import struct

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
MAX_SEED_BYTES = 16384
MAX_SEEDS = 300

ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "\\": "\\", '"': '"', "'": "'", "?": "?", "a": "\a",
           "b": "\b", "f": "\f", "v": "\v"}
# A string literal (raw or ordinary, any prefix), a comment, or a character
# literal; only the first kind is kept.
TOKEN = re.compile(
    r'(?:u8|u|U|L)?R"(?P<delim>[^(\s]{0,16})\((?P<raw>.*?)\)(?P=delim)"'
    r'|(?:u8|u|U|L)?"(?P<plain>(?:[^"\\\n]|\\.)*)"'
    r"|//[^\n]*|/\*.*?\*/|'(?:[^'\\\n]|\\.)*'",
    re.S,
)


def unescape(text):
    def one(match):
        code = match.group(1)
        if code[0] == "x":
            return chr(int(code[1:], 16))
        if code[0] in "uU":
            return chr(int(code[1:], 16))
        if code[0].isdigit() and len(code) > 1:
            return chr(int(code, 8))
        return ESCAPES.get(code, code)

    return re.sub(r"\\(x[0-9a-fA-F]+|u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|[0-7]{1,3}|.)", one, text)


def literals(path):
    """The file's string literals, adjacent ones joined."""
    source = path.read_text(encoding="utf-8")
    joined, end = None, None
    for match in TOKEN.finditer(source):
        if match.group("raw") is None and match.group("plain") is None:
            continue
        text = match.group("raw") if match.group("raw") is not None else unescape(match.group("plain"))
        if joined is not None and source[end:match.start()].strip() == "":
            joined += text
        else:
            if joined is not None:
                yield joined
            joined = text
        end = match.end()
    if joined is not None:
        yield joined


def test_literals(patterns, keep):
    for pattern in patterns:
        for path in sorted(ROOT.glob(pattern)):
            for text in literals(path):
                if keep(text):
                    yield text.encode("utf-8", "surrogatepass")


def files(patterns):
    for pattern in patterns:
        for path in sorted(ROOT.glob(pattern)):
            yield path.read_bytes()


def argument_lists(patterns):
    """The command lines of the tables: rows that open with {{"arg", ...}."""
    row = re.compile(r'\{\{((?:"(?:[^"\\\n]|\\.)*"\s*,?\s*)+)\}')
    for pattern in patterns:
        for path in sorted(ROOT.glob(pattern)):
            for match in row.finditer(path.read_text(encoding="utf-8")):
                args = [unescape(arg) for arg in re.findall(r'"((?:[^"\\\n]|\\.)*)"', match.group(1))]
                yield "\0".join(args).encode("utf-8", "surrogatepass")


def json_object(text):
    return text.lstrip().startswith("{")


def card_text(text):
    return "kind" in text and ("metadata" in text or "spec" in text)


def event_stream(text):
    return "\n" in text and any(field in text for field in ("data", "event:", "id:", "retry:", ":"))


def chunked(seeds):
    """The stream targets read a chunk size from the first byte."""
    for index, seed in enumerate(seeds):
        yield bytes([(index * 7) % 256]) + seed


def framed(seeds):
    """A protobuf frame: the body's length as a varint, then the body."""
    for seed in seeds:
        length, prefix = len(seed), bytearray()
        while length >= 0x80:
            prefix.append((length & 0x7F) | 0x80)
            length >>= 7
        prefix.append(length)
        yield bytes(prefix) + seed


def with_status(seeds):
    """The error-record target reads a status and a dialect first."""
    statuses = (400, 401, 403, 404, 409, 422, 429, 500, 503)
    for index, seed in enumerate(seeds):
        yield struct.pack(">HB", statuses[index % len(statuses)], index % 5) + seed


def varint(value):
    out = bytearray()
    while value >= 0x80:
        out.append((value & 0x7F) | 0x80)
        value >>= 7
    out.append(value)
    return bytes(out)


def delimited(field, payload):
    return varint(field << 3 | 2) + varint(len(payload)) + payload


def error_info_status(reason, metadata):
    """A google.rpc.Status holding one ErrorInfo."""
    info = delimited(1, reason.encode()) + delimited(2, b"gandrel")
    for key, value in metadata.items():
        info += delimited(3, delimited(1, key.encode()) + delimited(2, value.encode()))
    detail = delimited(1, b"type.googleapis.com/google.rpc.ErrorInfo") + delimited(2, info)
    return varint(1 << 3) + varint(3) + delimited(2, b"message") + delimited(3, detail)


def trailers(bodies):
    """The error-details target: a gRPC code, the velk-error-bin body behind
    its two-byte length, then a status with an ErrorInfo."""
    codes = (14, 3, 16, 13, 8, 1, 4, 9)
    statuses = [b"", error_info_status("VELK_ZORV_429_INGEST_BUSY", {}),
                error_info_status("VELK_SPEC_400_VALIDATION", {"field": "table"})]
    for index, body in enumerate(bodies):
        status = statuses[index % len(statuses)]
        yield bytes([codes[index % len(codes)]]) + struct.pack(">H", len(body)) + body + status
    for index, status in enumerate(statuses):
        yield bytes([codes[index]]) + b"\xff\xff" + status


def query_answers():
    """Whole answers of the loopback gandrel query peer: batches, the Variant
    and TIMESTAMP_TZ columns, a degraded and a failed terminal, and its
    scripted faults."""
    import sys
    sys.path.insert(0, str(ROOT / "tests" / "fakes"))
    from dialects import gandrel_query
    plans = ["rows=5 batches=2", "rows=0", "columns=special offsets=19800,90", "outcome=degraded",
             "outcome=failed", *("fault=" + fault for fault in ("truncated", "two_schemas", "two_batches_in_frame",
                                                                "after_terminal", "row_count", "bad_enum"))]
    return [gandrel_query.answer_body(gandrel_query.words(plan)) for plan in plans]


CARD_TESTS = ["tests/cards/*.cpp", "tests/cards/*.hpp", "tests/loader/*.cpp", "tests/loader/*.hpp",
              "tests/spec/card/*.cpp"]
EXAMPLE_CARDS = ["examples/workspace/**/*.yml"]
STREAM_TESTS = ["tests/net/stream/*.cpp", "tests/drune/providers/*stream*.cpp", "tests/drune/openai/*stream*.cpp",
                "tests/drune/anthropic/stream_events_test.cpp"]
REPLY_TESTS = ["tests/drune/openai/*.cpp", "tests/drune/anthropic/*.cpp", "tests/drune/anthropic/*.hpp",
               "tests/drune/google/*.cpp", "tests/drune/google/*.hpp", "tests/drune/kuv/*.cpp",
               "tests/drune/embeddings/*.cpp", "tests/drune/gateway/gateway_answer_test.cpp",
               "tests/drune/google_auth/*.cpp", "tests/client/*.cpp"]
ERROR_TESTS = ["tests/drune/gateway/error_envelopes_test.cpp", "tests/client/gateway_caller/*.cpp",
               "tests/client/*.cpp", "tests/drune/providers/provider_error_test.cpp"]

TARGETS = {
    "card_json": lambda: test_literals(CARD_TESTS, lambda t: json_object(t) and card_text(t)),
    "card_yaml": lambda: [*files(EXAMPLE_CARDS), *test_literals(CARD_TESTS, card_text)],
    "workspace_card_file": lambda: [*files(EXAMPLE_CARDS), *test_literals(CARD_TESTS, card_text)],
    "velk_toml": lambda: [*files(["examples/workspace/velk.toml"]),
                          *test_literals(["tests/loader/*.cpp"], lambda t: "\n" in t and ("=" in t or "[" in t))],
    "sse_events": lambda: chunked(test_literals(STREAM_TESTS, event_stream)),
    "sse_data_lines": lambda: chunked(test_literals(STREAM_TESTS, lambda t: "data" in t)),
    "provider_streams": lambda: test_literals(STREAM_TESTS, lambda t: "data:" in t or json_object(t)),
    "provider_replies": lambda: test_literals(REPLY_TESTS, json_object),
    "error_records": lambda: with_status(
        test_literals(ERROR_TESTS, lambda t: json_object(t) and ("error" in t or "code" in t))),
    "command_line": lambda: argument_lists(["tests/cli/command_line_*_test.cpp", "tests/cli/*_support.hpp"]),
    # JSON texts of the Variant tests, their first byte read as a metadata length.
    "variant_cells": lambda: test_literals(["tests/ingest/variant/*.cpp"], lambda t: t.strip() != ""),
    # Frames of the query tests' messages, each behind its length prefix.
    "query_frames": lambda: chunked(framed(test_literals(["tests/ingest/query/*.cpp", "tests/ingest/wire/*.cpp"],
                                                        lambda t: t != ""))),
    # Problem bodies of the InsertBatch tests as velk-error-bin, with status details.
    "grpc_error_details": lambda: trailers(test_literals(["tests/gandrel/errors/*.cpp", "tests/gandrel/grpc/*.cpp"],
                                                        json_object)),


    # Answers of the query peer, as the query stream reads them.
    "query_answers": lambda: chunked(query_answers()),
}


def main():
    for target, make in TARGETS.items():
        folder = CORPUS / target
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        written = set()
        for seed in make():
            name = hashlib.sha1(seed).hexdigest()
            if len(seed) > MAX_SEED_BYTES or name in written or len(written) >= MAX_SEEDS:
                continue
            (folder / name).write_bytes(seed)
            written.add(name)
        print(f"{target}: {len(written)} seeds")


if __name__ == "__main__":
    main()
