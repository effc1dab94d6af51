"""Authored prompt forms: str, model_dump, model_dump_json, dump, load and model_validate_json."""

import json
import os
import stat

import pytest
import yaml
from ruamel.yaml import YAML

from prompt_support import raised
from velk.prompt import Prompt

PORTABLE = {
    "provider": "anthropic",
    "model": "claude-sonnet",
    "system": "Be brief.",
    "messages": [{"role": "user", "content": "Hello {{name}}"}],
    "settings": {"temperature": 0.5, "max_output_tokens": 100},
}


def test_constructor_prompt_is_written_in_native_form():
    prompt = Prompt("hi", "gpt-4o", provider="openai")
    written = json.loads(str(prompt))
    assert list(written) == ["provider", "model", "format", "body"]
    assert str(prompt) == json.dumps(prompt.model_dump(), indent=2, ensure_ascii=False)


def test_member_order_and_nulls_of_read_prompts():
    text = json.dumps({"settings": {"temperature": 0.5, "top_p": None, "max_output_tokens": 9},
                       "messages": PORTABLE["messages"], "model": "claude-sonnet", "system": None,
                       "provider": "anthropic"})
    prompt = Prompt.model_validate_json(text)
    assert list(prompt.model_dump()) == ["provider", "model", "messages", "settings"]
    assert prompt.model_dump()["settings"] == {"temperature": 0.5, "max_output_tokens": 9}
    assert json.loads(prompt.model_dump_json()) == prompt.model_dump()
    assert list(json.loads(prompt.model_dump_json())) == list(prompt.model_dump())


@pytest.mark.parametrize("spec", [
    PORTABLE,
    {"provider": "openai", "model": "gpt-4o", "format": "chat_completion",
     "body": {"messages": [{"role": "user", "content": "é ${x}"}], "temperature": 0.25}},
    {"provider": "google", "model": "gemini", "format": "generate_content", "body": {"contents": []}},
    {"provider": "openai", "model": "gpt-4o", "system": "s", "messages": [], "settings": {}},
])
def test_round_trips(spec):
    prompt = Prompt.model_validate_json(json.dumps(spec))
    again = Prompt.model_validate_json(prompt.model_dump_json())
    assert again.model_dump() == prompt.model_dump()
    assert again.model_dump_json() == prompt.model_dump_json()
    assert str(again) == json.dumps(again.model_dump(), indent=2, ensure_ascii=False)


def test_empty_settings_and_messages_are_written():
    prompt = Prompt.model_validate_json('{"provider": "openai", "model": "m", "system": "s", "messages": [], "settings": {}}')
    assert '"settings": {}' in str(prompt) and '"messages": []' in str(prompt)


@pytest.mark.parametrize("text, fragment", [
    ('{"provider": "openai", "model": "m", "extra": 1}', "unknown field `extra`"),
    ('{"provider": "openai", "model": "m", "messages": [{"role": "user", "content": "x", "name": "n"}]}', "unknown field `name`"),
    ('{"provider": "openai", "model": "m", "settings": {"bogus": 1}}', "unknown field `bogus`"),
    ('{"provider": "openai", "model": "m", "messages": [{"role": "user", "content": [{"type": "text", "text": "x", "y": 1}]}]}',
     "data did not match any variant of untagged enum PortableContent"),
    ('{"model": "m"}', "missing field `provider`"),
    ('{"provider": "openai"}', "missing field `model`"),
    ('{"provider": "openai", "model": "m"} x', "trailing characters"),
])
def test_model_validate_json_refusals(text, fragment):
    code, message, details = raised(Prompt.model_validate_json, text)
    assert (code, message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")
    assert fragment in details["source"]


def test_model_validate_json_accepts_messages_format_and_ignores_media_source_members():
    prompt = Prompt.model_validate_json(json.dumps({
        "provider": "anthropic", "model": "c", "messages": [{"role": "user", "content": [
            {"type": "image", "source": {"type": "url", "url": "https://x/a.png", "mime_type": "image/png", "z": 1}}]}],
        "settings": {"max_output_tokens": 10}}))
    assert prompt.provider == "anthropic"
    native = Prompt.model_validate_json('{"provider": "anthropic", "model": "c", "format": "messages", '
                                        '"body": {"messages": [], "max_tokens": 5}}')
    assert native.model_dump()["format"] == "messages"


def test_validation_failure_of_model_validate_json():
    code, message, details = raised(Prompt.model_validate_json, '{"provider": "openai", "model": " "}')
    assert (code, message) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed")
    assert details == {"source": "invalid prompt field model: must be a nonempty provider model id"}


def test_request_kind_without_prompt_format():
    prompt = Prompt.openai_chat("m")
    prompt.request = {"provider": "open_ai_embeddings", "body": {"model": "m", "input": "x"}}
    source = "invalid prompt field format: this request kind is not a Prompt format"
    assert str(prompt) == "failed to serialize JSON: " + source
    assert raised(prompt.model_dump_json) == ("VELK_SPEC_500_INTERNAL", "JSON conversion failed", {"source": source})
    assert raised(prompt.model_dump)[2] == {"source": source}


def test_dump_and_load_json(tmp_path):
    prompt = Prompt.model_validate_json(json.dumps(PORTABLE))
    path = tmp_path / "prompt.JSON"
    assert prompt.dump(path) is None
    text = path.read_text()
    assert text == json.dumps(json.loads(text), indent=2, ensure_ascii=False)
    loaded = Prompt.load(str(path))
    assert str(loaded) == text
    assert loaded.model_dump() == Prompt.model_validate_json(text).model_dump()
    assert [p.name for p in tmp_path.iterdir()] == ["prompt.JSON"]


@pytest.mark.parametrize("name", ["prompt.yaml", "prompt.YML", "prompt.Yaml"])
def test_dump_yaml_is_read_by_independent_readers(tmp_path, name):
    prompt = Prompt.model_validate_json(json.dumps(PORTABLE))
    path = tmp_path / name
    prompt.dump(path)
    text = path.read_text()
    assert yaml.safe_load(text) == prompt.model_dump()
    assert list(YAML(typ="safe").load(text)) == list(prompt.model_dump())
    assert Prompt.load(path).model_dump() == prompt.model_dump()


@pytest.mark.parametrize("name, extension, shown", [
    ("prompt.txt", "txt", 'Some("txt")'),
    ("prompt", None, "None"),
    ("prompt.", "", 'Some("")'),
])
def test_dump_refuses_other_extensions_without_writing(tmp_path, name, extension, shown):
    path = tmp_path / name
    assert raised(Prompt.openai_chat("m").dump, path) == (
        "VELK_PROMPT_400_LOADER_BAD_EXTENSION", "prompt card loader extension is unsupported: " + shown,
        {"extension": extension})
    assert not path.exists()


def test_dump_replaces_through_a_new_file(tmp_path):
    path = tmp_path / "p.json"
    path.write_text("old")
    before = path.stat().st_ino
    Prompt.openai_chat("m").dump(path)
    assert path.stat().st_ino != before
    assert json.loads(path.read_text())["model"] == "m"


def test_dump_keeps_an_existing_files_permissions_and_gives_a_new_one_the_umasks(tmp_path):
    kept = tmp_path / "private.json"
    kept.write_text("old")
    kept.chmod(0o600)
    Prompt.openai_chat("m").dump(kept)
    assert stat.S_IMODE(kept.stat().st_mode) == 0o600
    saved = os.umask(0o027)
    try:
        Prompt.openai_chat("m").dump(tmp_path / "new.yaml")
    finally:
        os.umask(saved)
    assert stat.S_IMODE((tmp_path / "new.yaml").stat().st_mode) == 0o640


def test_dump_through_a_link_replaces_its_target_and_keeps_the_link(tmp_path):
    shared = tmp_path / "shared"
    shared.mkdir()
    target = shared / "prompt.json"
    target.write_text("old")
    target.chmod(0o600)
    link = tmp_path / "work.json"
    link.symlink_to(os.path.join("shared", "prompt.json"))
    Prompt.openai_chat("m").dump(link)
    assert link.is_symlink() and os.readlink(link) == os.path.join("shared", "prompt.json")
    assert json.loads(target.read_text())["model"] == "m"
    assert stat.S_IMODE(target.stat().st_mode) == 0o600
    # The temporary file was written beside the target, and nothing is left of it.
    assert sorted(path.name for path in tmp_path.iterdir()) == ["shared", "work.json"]
    assert [path.name for path in shared.iterdir()] == ["prompt.json"]


def test_dump_refuses_a_prompt_without_format_and_missing_directories(tmp_path):
    prompt = Prompt.openai_chat("m")
    prompt.request = {"provider": "open_ai_embeddings", "body": {"model": "m", "input": "x"}}
    assert raised(prompt.dump, tmp_path / "a.json")[0] == "VELK_PROMPT_400_INVALID"
    code, message, details = raised(Prompt.openai_chat("m").dump, tmp_path / "missing" / "a.json")
    assert code == "VELK_PROMPT_500_LOADER_IO"
    assert message.startswith(f"prompt card loader IO failure at {tmp_path / 'missing' / 'a.json'}: ")
    assert set(details) == {"path", "source"}


def test_load_refusals(tmp_path):
    missing = tmp_path / "missing.txt"
    code, message, details = raised(Prompt.load, missing)
    assert code == "VELK_PROMPT_500_LOADER_IO"
    assert details == {"path": str(missing), "source": "No such file or directory (os error 2)"}
    bad = tmp_path / "bad.json"
    bad.write_text('{"provider": "openai"}')
    code, message, details = raised(Prompt.load, bad)
    assert (code, message) == ("VELK_SPEC_400_VALIDATION", "failed to parse prompt spec JSON")
    assert "missing field `model`" in details["source"]
    bad_yaml = tmp_path / "bad.yml"
    bad_yaml.write_text("provider: openai\n")
    assert raised(Prompt.load, bad_yaml)[1] == "failed to parse prompt spec YAML"


# A native body's single-precision setting beyond its range is refused: read
# as an infinity it would be sent as nothing at all.
@pytest.mark.parametrize("name, text, shown", [
    ("p.yaml", "provider: openai\nmodel: gpt-4o\nformat: chat_completion\n"
               "body:\n  messages: []\n  temperature: 1e51\n", "YAML"),
    ("p.json", '{"provider": "openai", "model": "gpt-4o", "format": "chat_completion",'
               ' "body": {"messages": [], "top_p": -1e39}}', "JSON"),
], ids=["yaml", "json"])
def test_load_refuses_a_single_precision_setting_beyond_its_range(tmp_path, name, text, shown):
    path = tmp_path / name
    path.write_text(text)
    code, message, details = raised(Prompt.load, path)
    assert (code, message) == ("VELK_SPEC_400_VALIDATION", f"failed to parse prompt spec {shown}")
    assert "invalid value: floating point `" in details["source"]
    assert details["source"].endswith("`, expected f32")


def test_load_and_model_validate_json_agree(tmp_path):
    text = json.dumps(PORTABLE)
    path = tmp_path / "p.json"
    path.write_text(text)
    assert Prompt.load(path).model_dump() == Prompt.model_validate_json(text).model_dump()
    assert Prompt.load(path).variables == ["name"]
