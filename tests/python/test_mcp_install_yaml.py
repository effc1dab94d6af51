"""`velk mcp install --host hermes`: the one-line `velk` entry spliced into
config.yaml with every other line kept; PyYAML reads the result."""

import json

import pytest
import yaml

from mcp_install_support import Install, error_report


@pytest.fixture
def install(tmp_path):
    return Install(tmp_path)


def hermes_file(install):
    return install.host_dir(".hermes") / "config.yaml"


def entry_line(install, indent=2, server=None):
    return " " * indent + "velk: " + json.dumps(install.entry("hermes", server), separators=(",", ":"))


def run_hermes(install, text, *args):
    path = hermes_file(install)
    if text is not None:
        path.write_bytes(text.encode())
    return path, install.run("--host", "hermes", *args)


@pytest.mark.parametrize("text", [None, ""])
def test_missing_or_empty_file_gets_the_key_and_the_entry(install, text):
    path, result = run_hermes(install, text)
    assert result.stdout == f"hermes: added {path}\n"
    assert path.read_text() == "mcp_servers:\n" + entry_line(install) + "\n"


def test_blank_file_keeps_its_blank_lines(install):
    path, result = run_hermes(install, "  \n\n")
    assert path.read_text() == "  \n\nmcp_servers:\n" + entry_line(install) + "\n"


def test_other_keys_first_and_no_mcp_servers_appends_two_lines(install):
    before = "# Hermes\nmodel:\n  name: hermes-4  # pinned\n\ntools: [a, b]"
    path, result = run_hermes(install, before)
    assert path.read_text() == before + "\nmcp_servers:\n" + entry_line(install) + "\n"
    document = yaml.safe_load(path.read_text())
    assert document["mcp_servers"] == {"velk": install.entry("hermes")}
    assert document["model"] == {"name": "hermes-4"}


CONFIG = """\
model: hermes-4
mcp_servers:   # servers the agent starts
    docs:
        command: docs-mcp
        args: ["--port", "1"]
    # the search server
    search:
        command: search
display: compact
"""


def test_entry_goes_first_in_the_block_with_its_indentation(install):
    path, result = run_hermes(install, CONFIG)
    assert result.stdout == f"hermes: added {path}\n"
    lines = CONFIG.splitlines()
    lines.insert(2, entry_line(install, indent=4))
    assert path.read_text() == "\n".join(lines) + "\n"
    expected = yaml.safe_load(CONFIG)
    expected["mcp_servers"]["velk"] = install.entry("hermes")
    assert yaml.safe_load(path.read_text()) == expected


def test_multi_line_entry_is_replaced_and_the_comment_after_it_stays(install):
    before = (
        "mcp_servers:\n  velk:\n    command: /old/velk\n    args:\n      - mcp\n      - proxy\n"
        "  # next server\n  other:\n    command: o\nend: 1\n"
    )
    path, result = run_hermes(install, before, "--server", "https://velk.example")
    assert result.stdout == f"hermes: updated {path}\n"
    assert path.read_text() == (
        "mcp_servers:\n" + entry_line(install, server="https://velk.example") + "\n"
        "  # next server\n  other:\n    command: o\nend: 1\n"
    )


def test_key_line_with_nothing_under_it_takes_two_spaces(install):
    path, result = run_hermes(install, "mcp_servers:\nnext: 1\n")
    assert path.read_text() == "mcp_servers:\n" + entry_line(install) + "\nnext: 1\n"
    assert yaml.safe_load(path.read_text())["next"] == 1


def test_crlf_and_missing_final_newline_come_out_as_line_feeds(install):
    path, result = run_hermes(install, "a: 1\r\nmcp_servers:\r\n  x: {command: y}")
    assert path.read_bytes() == ("a: 1\nmcp_servers:\n" + entry_line(install) + "\n  x: {command: y}\n").encode()


def test_unchanged_entry_is_not_written(install):
    path, _ = run_hermes(install, "# keep\nmcp_servers:\n  other: {}\n")
    written = path.read_bytes()
    inode = path.stat().st_ino
    _, result = run_hermes(install, None)
    assert result.stdout == f"hermes: unchanged {path}\n"
    assert path.read_bytes() == written and path.stat().st_ino == inode


REFUSED = [
    ("comments only", "# just a comment\n", None),
    ("syntax error", "a: [1,\n", None),
    ("two documents", "a: 1\n---\nb: 2\n", "deserializing from YAML containing more than one document is not supported"),
    ("top-level sequence", "- a\n- b\n", "the top level is not a YAML mapping"),
    ("sequence of servers", "mcp_servers: []\n", "`mcp_servers` is not a mapping"),
    ("flow mapping of servers", "mcp_servers: {other: {command: o}}\n", None),
]


@pytest.mark.parametrize("text,detail", [case[1:] for case in REFUSED], ids=[case[0] for case in REFUSED])
def test_refused_yaml_file_is_left_byte_for_byte(install, text, detail):
    path, result = run_hermes(install, text)
    assert path.read_text() == text
    assert error_report(result)["code"] == "VELK_CLI_409_MCP_HOST_INSTALL"
    assert result.stdout.startswith(f"hermes: cannot edit {path}: ")
    assert result.stdout.endswith("; nothing changed\n")
    if detail is not None:
        assert result.stdout == f"hermes: cannot edit {path}: {detail}; nothing changed\n"


def test_null_servers_is_an_empty_mapping(install):
    path, result = run_hermes(install, "mcp_servers:\n")
    assert result.stdout == f"hermes: added {path}\n"
    assert yaml.safe_load(path.read_text()) == {"mcp_servers": {"velk": install.entry("hermes")}}


def test_foreign_entry_is_a_conflict(install):
    before = "mcp_servers:\n  velk:\n    command: something-else\n"
    path, result = run_hermes(install, before)
    assert path.read_text() == before
    assert "has a `velk` entry that does not run `velk mcp proxy`" in result.stdout


def test_edit_that_would_not_mean_the_expected_document_is_refused(install):
    # The later key wins when read, so an entry under the first one is lost.
    before = "mcp_servers:\n  a: 1\nmcp_servers:\n  b: 2\n"
    path, result = run_hermes(install, before)
    assert path.read_text() == before
    assert result.stdout == (
        f"hermes: cannot edit {path}: the file's layout cannot be edited without changing other settings; "
        "nothing changed\n"
    )
