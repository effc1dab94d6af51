"""The configuration home's TOML editor gives the text tomlkit gives for the same edits."""

import json
import os
import pathlib
import subprocess

import pytest

tomlkit = pytest.importorskip("tomlkit", reason="tomlkit (the test extra) is the oracle of these edits")

BUILD_TESTS = pathlib.Path(__file__).resolve().parents[2] / "build" / "native" / "tests"


@pytest.fixture(scope="module")
def toml_edit():
    configured = os.environ.get("VELK_TOML_EDIT")
    tool = pathlib.Path(configured) if configured else BUILD_TESTS / "toml_edit" / "velk_toml_edit"
    if not tool.exists():
        pytest.fail(f"{tool} is missing: build the native tree with tests on, or set VELK_TOML_EDIT", pytrace=False)
    return tool


def login_tables(*origins):
    document = tomlkit.document()
    tables = tomlkit.aot()
    for origin in origins:
        table = tomlkit.table()
        table["origin"] = origin
        table["tenant_key"] = "acme"
        table["access_token"] = "at-" + origin
        table["access_expires_at"] = "2030-01-02T03:04:05.500Z"
        table["refresh_token"] = "rt-" + origin
        tables.append(table)
    document["logins"] = tables
    return tomlkit.dumps(document)


def tomlkit_edit(text, edits):
    document = tomlkit.parse(text)
    for edit in edits:
        if edit[0] == "set":
            document[edit[1]][edit[2]] = edit[3]
        elif edit[0] == "remove":
            del document[edit[1]][edit[2]]
        elif edit[0] == "remove_top":
            del document[edit[1]]
        elif edit[0] == "put_tables":
            document[edit[1]] = tomlkit.parse(edit[2])[edit[1]]
    return tomlkit.dumps(document)


STORE_TOKEN = [["set", "default", "access_token", "tok-2"], ["set", "default", "access_expires_at", "2030-01-01T00:00:00+00:00"]]

CASES = {
    "token added to a header table with comments and spacing": (
        '# credentials\n[default]   # the home key\napi_key  =  "velk_ak_1"   # keep\n\n# trailing\n\n[other]\nx = 1\n',
        STORE_TOKEN,
    ),
    "token replaced where it stands": (
        '[default]\napi_key = "velk_ak_1"\naccess_token="old" # cached\nextra = true\naccess_expires_at = "2020-01-01T00:00:00Z"\n',
        STORE_TOKEN,
    ),
    "inline default table": ('default = { api_key = "velk_ak_1" } # inline\n', STORE_TOKEN),
    "compact inline table with the token present": (
        'default = {api_key="velk_ak_1",access_token="a"}\n',
        [["set", "default", "access_token", "tok-2"]],
    ),
    "empty inline table": ("default = {}\n", [["set", "default", "api_key", "velk_ak_9"]]),
    "file without a final line ending": ('[default]\napi_key = "velk_ak_1"', STORE_TOKEN),
    "CRLF line endings": ('[default]\r\napi_key = "velk_ak_1"\r\n\r\n[b]\r\ny = 2\r\n', STORE_TOKEN),
    "values that need escapes": ('[default]\nb = 1\n', [["set", "default", "b", 'q"\\\n\t\x01\x7f é']]),
    "keys removed with their lines": (
        '[default]\napi_key = "k"\naccess_token = "a"  # c\naccess_expires_at = "x"\n# tail\n',
        [["remove", "default", "access_token"], ["remove", "default", "access_expires_at"]],
    ),
    "inline member removed with the comma after it": ("default = { a = 1, b = 2, c = 3 }\n", [["remove", "default", "b"]]),
    "last inline member removed with the comma before it": ("default = { a = 1, b = 2, c = 3 }\n", [["remove", "default", "c"]]),
    "compact inline table, first member removed": ("default = {a=1,b=2}\n", [["remove", "default", "a"]]),
    "inline member added beside blanks": ("default = { a = 1  }\n", [["set", "default", "x", "v"]]),
    "inline member added to a blank table": ("default = {  }\n", [["set", "default", "x", "v"]]),
    "compact inline member added": ("default = {a=1}\n", [["set", "default", "x", "v"]]),
    "logins added after a default profile": ('[default]\napi_key = "k"\n', [["put_tables", "logins", login_tables("https://a")]]),
    "logins added to an empty file": ("", [["put_tables", "logins", login_tables("https://a", "https://b")]]),
    "logins added after a blank last line": ("top = 1\r\n\r\n", [["put_tables", "logins", login_tables("https://a")]]),
    "logins added after a line without ending": ("top = 1", [["put_tables", "logins", login_tables("https://a")]]),
    "logins replaced in place between tables": (
        '# c\n[default]\napi_key = "k"\n\n[[logins]]\norigin = "o"\n\n# between\n[[logins]]\norigin = "p"\n\n[z]\nq = 1\n',
        [["put_tables", "logins", login_tables("https://a", "https://b")]],
    ),
    "scattered logins with a subtable gathered at the first": (
        '[a]\nx=1\n[[logins]]\norigin="1"\n[logins.sub]\nq=1\n[b]\ny=2\n[[logins]]\norigin="2"\n',
        [["put_tables", "logins", login_tables("https://a")]],
    ),
    "an inline logins array becomes tables": ('top = 1\nlogins = [{origin = "o"}]\n', [["put_tables", "logins", login_tables("https://a")]]),
    "last login removed": (
        '[default]\napi_key = "k"\n\n[[logins]]\norigin = "o"\nmultiline = """\n[[not a header]]\n"""\n\n[[logins]]\norigin = "p"\n',
        [["remove_top", "logins"]],
    ),
    "logins first, then the default profile": (
        '[[logins]]\norigin = "o"\n[default]\napi_key = "k"\n',
        [["remove_top", "logins"], ["set", "default", "access_token", "t"]],
    ),
    "arrays and strings spanning lines in the table": (
        "[default]\nlist = [\n  1, # one\n  2,\n]\nquote = '''\nx = 1\n'''\napi_key = \"k\"\n",
        [["set", "default", "api_key", "k2"], ["set", "default", "access_token", "t"]],
    ),
    "quoted and dotted keys": (
        '[default]\n"api_key" = "k"\nsub.api_key = "n"\n',
        [["set", "default", "api_key", "k2"], ["set", "default", "a b", "spaced"]],
    ),
}


def run_editor(toml_edit, tmp_path, text, edits):
    source = tmp_path / "file.toml"
    source.write_bytes(text.encode())
    return subprocess.run(
        [str(toml_edit), str(source), json.dumps(edits)], capture_output=True, check=True, timeout=30
    ).stdout.decode()


@pytest.mark.parametrize("name", list(CASES))
def test_the_editor_matches_tomlkit(name, toml_edit, tmp_path):
    text, edits = CASES[name]
    assert run_editor(toml_edit, tmp_path, text, edits) == tomlkit_edit(text, edits)


# Files in which `access_token` of the default table is already present, in
# each form TOML has for it, with the text setting it gives. None: the text
# tomlkit gives. tomlkit moves a dotted key to the end of its table, where
# the editor keeps it in its place, so there the text is written out and
# only the values read back are compared with tomlkit's.
PRESENT_KEY_FORMS = {
    "bare key": ('[default]\napi_key = "k"\naccess_token = "t" # c\nafter = 1\n', None),
    "quoted key": ('[default]\napi_key = "k"\n"access_token" = "t"\nafter = 1\n', None),
    "literal key": ("[default]\napi_key = \"k\"\n'access_token' = \"t\"\nafter = 1\n", None),
    "inline table value": ('[default]\napi_key = "k"\naccess_token = { x = "t" }\n', None),
    "sub-table": ('[default]\napi_key = "k"\n\n[default.access_token]\nx = "t"\n\n[other]\ny = 1\n', None),
    "sub-table two levels down": ('[default]\napi_key = "k"\n[default.access_token.deep]\nx = "t"\n[other]\ny = 1\n', None),
    "sub-table with blanks around the dot": ('[default]\napi_key = "k"\n\n[ default . "access_token" ]\nx = "t"\n', None),
    "array of tables": (
        '[default]\napi_key = "k"\n\n[[default.access_token]]\nx = "t"\n[[default.access_token]]\nx = "u"\n\n[other]\ny = 1\n',
        None,
    ),
    "dotted key": (
        '[default]\napi_key = "k"\naccess_token.x = "t"\nafter = 1\n',
        '[default]\napi_key = "k"\naccess_token = "tok-2"\nafter = 1\n',
    ),
    "dotted key with blanks around the dot and a comment": (
        '[default]\napi_key = "k"\n  access_token . x = "t"  # c\nafter = 1\n',
        '[default]\napi_key = "k"\n  access_token = "tok-2"  # c\nafter = 1\n',
    ),
    "quoted dotted keys on two lines": (
        '[default]\n"access_token".x = "t"\napi_key = "k"\n\'access_token\'.y.z = 1\n',
        '[default]\naccess_token = "tok-2"\napi_key = "k"\n',
    ),
    "dotted key and a sub-table below it": (
        '[default]\napi_key = "k"\naccess_token.x = "t"\n[default.access_token.y]\nz = 1\n',
        '[default]\napi_key = "k"\naccess_token = "tok-2"\n',
    ),
    "dotted member of an inline default": (
        'default = { api_key = "k", access_token.x = "t", z = 2 }\n',
        'default = { api_key = "k", access_token = "tok-2", z = 2 }\n',
    ),
    "dotted members of an inline default": (
        'default = { access_token.x = "t", api_key = "k", access_token.y = 1 }\n',
        'default = { access_token = "tok-2", api_key = "k"  }\n',
    ),
}


@pytest.mark.parametrize("name", list(PRESENT_KEY_FORMS))
def test_a_present_key_is_found_in_every_form(name, toml_edit, tmp_path):
    text, expected = PRESENT_KEY_FORMS[name]
    setting = [["set", "default", "access_token", "tok-2"]]
    ours = run_editor(toml_edit, tmp_path, text, setting)
    assert ours == (expected if expected is not None else tomlkit_edit(text, setting))
    assert tomlkit.parse(ours).unwrap() == tomlkit.parse(tomlkit_edit(text, setting)).unwrap()

    removal = [["remove", "default", "access_token"]]
    ours = run_editor(toml_edit, tmp_path, text, removal)
    assert tomlkit.parse(ours).unwrap() == tomlkit.parse(tomlkit_edit(text, removal)).unwrap()
    assert "access_token" not in ours
