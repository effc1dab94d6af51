"""`velk mcp install --host codex`: the `mcp_servers.velk` table written into
config.toml with every other byte kept; tomlkit reads the result."""

import pytest
import tomlkit

from mcp_install_support import Install, error_report


@pytest.fixture
def install(tmp_path):
    return Install(tmp_path)


def codex_file(install):
    return install.host_dir(".codex") / "config.toml"


def velk_table(install, server=None, env=True):
    args = ", ".join(f'"{arg}"' for arg in ["mcp", "proxy"] + (["--server", server] if server else []))
    env_text = f'{{VELK_CONFIG_HOME = "{install.config_home}"}}' if env else "{}"
    return f'[mcp_servers.velk]\ncommand = "velk"\nargs = [{args}]\nenv = {env_text}\n'


def codex_entry(install, server=None):
    entry = install.entry("codex", server)
    return entry


CONFIG = """\
# Codex settings
model = "o3"  # the default model

[mcp_servers.docs]
# the documentation server
command = "docs-mcp"
args = ["--port", "1"]

[mcp_servers.search]
command = "search"
env = { KEY = "x" }

# profiles follow
[profiles.fast]
model = "mini"
"""


def test_empty_file_becomes_the_velk_table_without_a_parent_header(install):
    path = codex_file(install)
    path.write_text("")
    result = install.run("--host", "codex")
    assert result.stdout == f"codex: added {path}\n"
    assert path.read_text() == velk_table(install)
    assert tomlkit.parse(path.read_text()).unwrap() == {"mcp_servers": {"velk": codex_entry(install)}}


def test_comments_and_other_servers_keep_their_text(install):
    path = codex_file(install)
    path.write_text(CONFIG)
    install.run("--host", "codex")
    text = path.read_text()
    table = velk_table(install)
    # The table comes after the last mcp_servers section, on its own block.
    position = text.index(table)
    assert text[:position] + text[position + len(table):] == CONFIG.replace(
        'env = { KEY = "x" }\n', 'env = { KEY = "x" }\n\n', 1
    )
    document = tomlkit.parse(text).unwrap()
    expected = tomlkit.parse(CONFIG).unwrap()
    expected["mcp_servers"]["velk"] = codex_entry(install)
    assert document == expected


def test_existing_velk_table_is_replaced_whole_in_place(install):
    path = codex_file(install)
    before = (
        'top = 1\n\n[mcp_servers.velk]\n# old entry\ncommand = "/old/velk"\nargs = ["mcp", "proxy"]\n'
        'startup_timeout_sec = 5\n\n[mcp_servers.other]\ncommand = "x"\n'
    )
    path.write_text(before)
    result = install.run("--host", "codex", "--server", "https://velk.example")
    assert result.stdout == f"codex: updated {path}\n"
    assert path.read_text() == (
        "top = 1\n\n" + velk_table(install, server="https://velk.example") + '\n[mcp_servers.other]\ncommand = "x"\n'
    )
    document = tomlkit.parse(path.read_text()).unwrap()
    assert "startup_timeout_sec" not in document["mcp_servers"]["velk"]


def test_velk_key_of_the_parent_table_is_replaced_by_a_table(install):
    path = codex_file(install)
    path.write_text('[mcp_servers]\nvelk = { command = "v", args = ["mcp", "proxy"] }\nother = { command = "o" }\n')
    result = install.run("--host", "codex")
    assert result.stdout == f"codex: updated {path}\n"
    document = tomlkit.parse(path.read_text()).unwrap()
    assert document == {"mcp_servers": {"other": {"command": "o"}, "velk": codex_entry(install)}}


def test_second_run_is_unchanged_and_does_not_write(install):
    path = codex_file(install)
    path.write_text(CONFIG)
    install.run("--host", "codex")
    inode = path.stat().st_ino
    result = install.run("--host", "codex")
    assert result.stdout == f"codex: unchanged {path}\n"
    assert path.stat().st_ino == inode


REFUSED = [
    ("inline table", "mcp_servers = {}\n", "cannot edit {}: `mcp_servers` is not a table; nothing changed"),
    ("plain value", 'mcp_servers = "x"\n', "cannot edit {}: `mcp_servers` is not a table; nothing changed"),
    ("array of tables", "[[mcp_servers]]\nname = 1\n", "cannot edit {}: `mcp_servers` is not a table; nothing changed"),
    ("syntax error", "a = \n", None),
    ("foreign velk", '[mcp_servers.velk]\ncommand = "other"\n',
     "conflict: {} has a `velk` entry that does not run `velk mcp proxy`; rename or remove it, then rerun"),
]


@pytest.mark.parametrize("text,message", [case[1:] for case in REFUSED], ids=[case[0] for case in REFUSED])
def test_refused_codex_file_is_left_byte_for_byte(install, text, message):
    path = codex_file(install)
    path.write_text(text)
    result = install.run("--host", "codex")
    assert path.read_text() == text
    assert error_report(result)["code"] == "VELK_CLI_409_MCP_HOST_INSTALL"
    if message is None:
        assert result.stdout.startswith(f"codex: cannot edit {path}: ")
        assert " at line 1 column " in result.stdout
    else:
        assert result.stdout == f"codex: {message.format(path)}\n"
