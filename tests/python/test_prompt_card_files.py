"""velk.prompt.PromptCard as an envelope: dicts and JSON text, prompt card files in JSON and YAML (read back by
PyYAML and json as independent readers), rebuilding from envelopes and files, and the card's reference."""

import json
import os
import pathlib
import uuid

import pytest
import yaml

from prompt_support import raised
from velk._velk.cards import CardKind, CardRef
from velk.prompt import OpenAISettings, Prompt, PromptCard, PromptCardMetadata, VelkError

UID = "01890a5d-ac96-774b-bcce-b302099a8057"
AUTHORED = {
    "provider": "anthropic", "model": "claude-sonnet", "system": "Be brief.",
    "messages": [{"role": "user", "content": "Hello ${name} — ünïcode"}],
    "settings": {"temperature": 0.5, "max_output_tokens": 100},
}


def authored_card(**identity):
    arguments = {"space": "team", "name": "greeter", "version": "1.2.3", "uid": UID, "labels": {"stage": "dev"},
                 "annotations": {"note": "say hi"}}
    arguments.update(identity)
    return PromptCard(Prompt.model_validate_json(json.dumps(AUTHORED)), **arguments)


def envelope(spec=AUTHORED, metadata=None):
    return {"apiVersion": "velk/v1", "kind": "Prompt",
            "metadata": metadata or {"name": "greeter", "version": "1.2.3", "space": "team", "uid": UID},
            "spec": spec}


def written(path, text):
    path.write_text(text, encoding="utf-8")
    return path


def identity(card):
    return (card.space, card.name, card.version, card.uid, card.labels, card.annotations)


# --- dicts and JSON text ------------------------------------------------------


def test_the_three_forms_carry_one_envelope():
    card = authored_card()
    text = card.model_dump_json()
    assert text == card._to_card_envelope_json()
    assert ": " not in text and "\n" not in text
    assert json.loads(text) == card.model_dump()
    assert list(card.model_dump()) == ["apiVersion", "kind", "metadata", "spec", "relationships"]
    assert card.model_dump() == {
        **envelope(metadata={"name": "greeter", "version": "1.2.3", "space": "team", "uid": UID,
                             "labels": {"stage": "dev"}, "annotations": {"note": "say hi"}}),
        "relationships": {}}
    assert list(card.model_dump()["spec"]) == ["provider", "model", "system", "messages", "settings"]


def test_an_empty_uid_and_no_entries_leave_only_name_version_and_space():
    card = authored_card(uid="", labels={}, annotations={})
    assert card.model_dump()["metadata"] == {"name": "greeter", "version": "1.2.3", "space": "team"}
    assert "status" not in card.model_dump()


def test_an_invalid_card_has_no_envelope_but_keeps_its_reference():
    prompt = Prompt.openai_chat("m")
    prompt.request = {"provider": "open_ai_embeddings", "body": {"model": "text-embedding-3-small", "input": "x"}}
    card = PromptCard(prompt, space="team", name="greeter", version="1.0.0", uid=UID)
    spec_error = raised(card.model_dump)
    assert "this request kind is not a Prompt format" in spec_error[1]
    assert raised(card.model_dump_json) == spec_error
    assert card.as_card_ref() == card.ref == CardRef(CardKind.Prompt, "greeter", "1.0.0", space="team", uid=UID)


def test_a_bad_name_fails_every_output_and_the_reference_first(tmp_path):
    card = authored_card(name="ab")
    name_error = ("VELK_SPEC_400_VALIDATION", "invalid card name: ab",
                  {"field": "name", "value": "ab", "source": "identifier must match [a-z][a-z0-9_-]{2,63}"})
    for call in [card.model_dump, card.model_dump_json, card.as_card_ref, lambda: card.ref,
                 lambda: card.save(tmp_path / "prompt.txt")]:
        assert raised(call) == name_error
    assert list(tmp_path.iterdir()) == []


@pytest.mark.parametrize("field, value, message", [
    ("version", "1.0", "invalid card version: 1.0"),
    ("space", "", "card space is required and cannot be empty"),
    ("space", "AB", "invalid card space: AB"),
    ("uid", "5f0d3c1e-8b7a-4c2e-9d4f-1a2b3c4d5e6f", "invalid card uid: 5f0d3c1e-8b7a-4c2e-9d4f-1a2b3c4d5e6f"),
])
def test_identity_errors_of_the_reference(field, value, message):
    assert raised(lambda: authored_card(**{field: value}).ref)[1] == message


def test_the_reference_follows_the_setters():
    card = authored_card(uid="")
    assert card.ref == CardRef(CardKind.Prompt, "greeter", "1.2.3", space="team")
    card.version = "2.0.0"
    assert card.ref.version == "2.0.0" and card.ref is not card.ref


# --- the text written for each kind of prompt -----------------------------------

PORTABLE = {"provider": "anthropic", "model": "claude-sonnet", "system": "You are ${role}.",
            "messages": [{"role": "user", "content": "Quote \"this\"\nand ${topic}, café ☃"},
                         {"role": "assistant", "content": "ok"}],
            "settings": {"temperature": 0.1, "top_p": 0.95, "max_output_tokens": 300, "stop_sequences": ["END"]}}
NATIVE = {"provider": "openai", "model": "gpt-4o", "format": "responses",
          "body": {"input": "Summarise ${doc}", "temperature": 0.3, "metadata": {"z": "1", "a": "2"}}}
SCHEMA = {"type": "object", "properties": {"a": {"type": "string"}}, "required": ["a"], "additionalProperties": False}


def portable_card():
    return PromptCard(Prompt.model_validate_json(json.dumps(PORTABLE)), space="team", name="portable",
                      version="1.2.3", uid=UID, labels={"team": "ml", "stage": "dev"},
                      annotations={"note": "line one\nline \"two\"", "owner": "équipe"})


def native_card():
    return PromptCard(Prompt.model_validate_json(json.dumps(NATIVE)), space="team", name="native", version="2.0.0",
                      uid=UID)


def in_code_card():
    prompt = Prompt.openai_chat("gpt-4o-mini", system="Be brief.", messages=["Hi ${name}", "More"],
                                response_format=SCHEMA)
    return PromptCard(prompt, space="team", name="in-code", version="0.3.0", uid="", labels={"k": "v"},
                      model_settings=OpenAISettings(temperature=0.5, max_completion_tokens=64))


def bound_card():
    bound = Prompt.model_validate_json(json.dumps(PORTABLE)).bind(role="a critic")
    return PromptCard(bound, space="team", name="bound", version="1.0.0", uid=UID)


def replaced_card():
    card = PromptCard(Prompt("first", "gemini-2.0", provider="google"), space="team", name="replaced",
                      version="1.0.1", uid=UID)
    card.prompt = Prompt("second ${x}", "gemini-2.0", provider="vertex")
    return card


def from_metadata_card():
    card = PromptCard(Prompt("first", "m", provider="openai"), space="team", name="from-metadata", version="1.0.2",
                      uid=UID)
    card.metadata = PromptCardMetadata(Prompt("other", "claude", provider="anthropic"))
    return card


# The compact envelopes the generic envelope writer gave these cards (built as a card, checked and written).
WRITTEN = [
    (portable_card,
     r'{"apiVersion":"velk/v1","kind":"Prompt","metadata":{"name":"portable","version":"1.2.3","space":"team","uid":"01890a5d-ac96-774b-bcce-b302099a8057","labels":{"stage":"dev","team":"ml"},"annotations":{"note":"line one\nline \"two\"","owner":"équipe"}},"spec":{"provider":"anthropic","model":"claude-sonnet","system":"You are ${role}.","messages":[{"role":"user","content":"Quote \"this\"\nand ${topic}, café ☃"},{"role":"assistant","content":"ok"}],"settings":{"temperature":0.1,"top_p":0.95,"max_output_tokens":300,"stop_sequences":["END"]}},"relationships":{}}'),
    (native_card,
     r'{"apiVersion":"velk/v1","kind":"Prompt","metadata":{"name":"native","version":"2.0.0","space":"team","uid":"01890a5d-ac96-774b-bcce-b302099a8057"},"spec":{"provider":"openai","model":"gpt-4o","format":"responses","body":{"input":"Summarise ${doc}","temperature":0.3,"metadata":{"z":"1","a":"2"}}},"relationships":{}}'),
    (in_code_card,
     r'{"apiVersion":"velk/v1","kind":"Prompt","metadata":{"name":"in-code","version":"0.3.0","space":"team","labels":{"k":"v"}},"spec":{"provider":"openai","model":"gpt-4o-mini","format":"chat_completion","body":{"max_completion_tokens":64,"messages":[{"role":"system","content":"Be brief."},{"role":"user","content":"Hi ${name}"},{"role":"user","content":"More"}],"response_format":{"type":"json_schema","json_schema":{"name":"response","schema":{"type":"object","properties":{"a":{"type":"string"}},"required":["a"],"additionalProperties":false},"strict":true}},"temperature":0.5}},"relationships":{}}'),
    (bound_card,
     r'{"apiVersion":"velk/v1","kind":"Prompt","metadata":{"name":"bound","version":"1.0.0","space":"team","uid":"01890a5d-ac96-774b-bcce-b302099a8057"},"spec":{"provider":"anthropic","model":"claude-sonnet","format":"messages","body":{"stop_sequences":["END"],"messages":[{"role":"user","content":[{"type":"text","text":"Quote \"this\"\nand ${topic}, café ☃"}]},{"role":"assistant","content":[{"type":"text","text":"ok"}]}],"system":"You are a critic.","max_tokens":300,"temperature":0.10000000149011612,"top_p":0.949999988079071}},"relationships":{}}'),
    (replaced_card,
     r'{"apiVersion":"velk/v1","kind":"Prompt","metadata":{"name":"replaced","version":"1.0.1","space":"team","uid":"01890a5d-ac96-774b-bcce-b302099a8057"},"spec":{"provider":"vertex","model":"gemini-2.0","format":"generate_content","body":{"contents":[{"role":"user","parts":[{"text":"second ${x}"}]}]}},"relationships":{}}'),
    (from_metadata_card,
     r'{"apiVersion":"velk/v1","kind":"Prompt","metadata":{"name":"from-metadata","version":"1.0.2","space":"team","uid":"01890a5d-ac96-774b-bcce-b302099a8057"},"spec":{"provider":"anthropic","model":"claude","format":"messages","body":{"max_tokens":4096,"messages":[{"role":"user","content":[{"type":"text","text":"other"}]}]}},"relationships":{}}'),
]


@pytest.mark.parametrize("make, expected", WRITTEN, ids=[make.__name__ for make, _ in WRITTEN])
def test_every_form_writes_the_envelope_the_generic_writer_gave(tmp_path, make, expected):
    card = make()
    assert card.model_dump_json() == expected
    assert json.dumps(card.model_dump(), separators=(",", ":"), ensure_ascii=False) == expected
    card.save(tmp_path / "prompt.json")
    card.save(tmp_path / "prompt.yaml")
    assert (tmp_path / "prompt.json").read_text(encoding="utf-8") == str(card)
    assert json.loads(str(card)) == json.loads(expected)
    assert yaml.safe_load((tmp_path / "prompt.yaml").read_text(encoding="utf-8")) == json.loads(expected)


def test_what_is_written_follows_each_new_prompt_and_not_the_live_one():
    refused = Prompt.openai_chat("m")
    refused.request = {"provider": "open_ai_embeddings", "body": {"model": "text-embedding-3-small", "input": "x"}}
    identity = {"space": "team", "name": "greeter", "version": "1.0.0", "uid": UID}
    expected = PromptCard(Prompt("Hi", "claude", provider="anthropic"), **identity).model_dump_json()
    card = PromptCard(refused, **identity)
    error = raised(card.model_dump_json)
    assert error[0] == "VELK_PROMPT_400_INVALID"
    card.prompt = Prompt("Hi", "claude", provider="anthropic")
    assert card.model_dump_json() == expected
    card.prompt.request = refused.request
    assert card.model_dump_json() == expected
    card.metadata = PromptCardMetadata(refused)
    assert raised(card.model_dump_json) == raised(card.model_dump) == error
    assert str(card) == f"PromptCard(invalid=[{error[0]}] {error[1]})"
    card.metadata = PromptCardMetadata(Prompt("Hi", "claude", provider="anthropic"))
    assert card.model_dump_json() == expected


def compact(document):
    return json.dumps(document, separators=(",", ":"), ensure_ascii=False)


def embeddings_prompt():
    prompt = Prompt.openai_chat("m")
    prompt.request = {"provider": "open_ai_embeddings", "body": {"model": "text-embedding-3-small", "input": "x"}}
    return prompt


# Each change, in turn, to the card portable_card() gives: an attribute and the value set.
CHANGES = [
    ("space", lambda: "other-space"),
    ("name", lambda: "renamed"),
    ("version", lambda: "3.1.4"),
    ("uid", lambda: "5F0D3C1E-8B7A-4C2E-9D4F-1A2B3C4D5E6F"),
    ("uid", lambda: ""),
    ("labels", lambda: {"tier": "gold"}),
    ("annotations", lambda: {"why": "a \"quoted\" note"}),
    ("labels", lambda: {}),
    ("prompt", lambda: Prompt.model_validate_json(json.dumps(NATIVE))),
    ("metadata", lambda: PromptCardMetadata(Prompt("other ${x}", "claude", provider="anthropic"))),
    ("prompt", lambda: Prompt.model_validate_json(json.dumps(PORTABLE))),
    ("name", lambda: "Not A Name"),
    ("name", lambda: "renamed-again"),
    ("prompt", embeddings_prompt),
    ("space", lambda: "Not A Space"),
    ("prompt", lambda: Prompt("back ${y}", "gpt-4o", provider="openai")),
]


def test_the_text_written_after_each_change_is_the_dict_written_after_it():
    card = portable_card()
    written = card.model_dump_json()
    for field, value in CHANGES:
        before = written
        setattr(card, field, value())
        try:
            document = card.model_dump()
        except VelkError:
            assert raised(card.model_dump_json) == raised(card.model_dump), field
            written = None
            continue
        written = card.model_dump_json()
        assert written == compact(document), field
        metadata = document["metadata"]
        assert (metadata["space"], metadata["name"], metadata["version"]) == (card.space, card.name, card.version)
        assert metadata.get("uid", "") == card.uid.lower()
        assert written != before, field
        assert str(card) == json.dumps(document, indent=2, ensure_ascii=False)


def nested_arrays(levels):
    value = 1
    for _ in range(levels):
        value = [value]
    return value


# A native body nesting `levels` deep (the body object and the arrays in it): written up to 126 levels, refused
# past that when written within its envelope, two levels down, as it was refused before it was kept as text.
@pytest.mark.parametrize("levels", [125, 126, 127])
def test_a_deep_native_body_is_refused_when_it_is_written(tmp_path, levels):
    prompt = Prompt.openai_chat("m")
    prompt.request = {"provider": "open_ai_chat_completion",
                      "body": {"model": "m", "messages": [], "extra": nested_arrays(levels - 1)}}
    card = PromptCard(prompt, space="team", name="deep", version="1.0.0", uid=UID)
    if levels < 127:
        assert card.model_dump_json() == compact(card.model_dump())
        return
    too_deep = "JSON value nested deeper than 128 levels"
    assert raised(card.model_dump_json) == raised(card.model_dump) == ("VELK_SPEC_400_VALIDATION", too_deep, {})
    assert raised(card.save, tmp_path / "deep.json") == (
        "VELK_SPEC_500_INTERNAL", "failed to serialize prompt card JSON", {"source": too_deep})
    assert raised(card.save, tmp_path / "deep.yaml") == (
        "VELK_SPEC_500_INTERNAL", "failed to serialize prompt card YAML", {"source": too_deep})
    assert str(card) == f"failed to serialize JSON: {too_deep}"
    card.name = "Not A Name"
    assert raised(card.model_dump_json) == raised(card.model_dump)
    assert raised(card.model_dump_json)[1] != too_deep


# --- saving and loading files -------------------------------------------------


@pytest.mark.parametrize("name", ["prompt.json", "PROMPT.JSON", "prompt.yaml", "PROMPT.YML"])
def test_saved_files_read_back_with_independent_readers_and_the_same_hash(tmp_path, name):
    card = authored_card()
    path = tmp_path / "made" / "on" / "save" / name
    assert card.save(path) is None
    text = path.read_text(encoding="utf-8")
    if name.lower().endswith(".json"):
        assert text.startswith('{\n  "apiVersion": "velk/v1",\n') and not text.endswith("\n")
        assert "ünïcode" in text
        document = json.loads(text)
    else:
        document = yaml.safe_load(text)
        assert list(document) == ["apiVersion", "kind", "metadata", "spec", "relationships"]
    assert document == card.model_dump()
    for load in [PromptCard.load, PromptCard.from_path]:
        loaded = load(path)
        assert identity(loaded) == identity(card)
        assert loaded.content_hash == card.content_hash
        assert loaded.model_dump() == card.model_dump()
        assert loaded.prompt is loaded.prompt and loaded.prompt.model == "claude-sonnet"


def test_save_takes_path_like_objects_and_replaces_a_file(tmp_path):
    target = written(tmp_path / "prompt.json", "x" * 50000)
    os.chmod(target, 0o640)
    authored_card().save(str(target))
    assert json.loads(target.read_text())["metadata"]["name"] == "greeter"
    assert target.stat().st_mode & 0o777 == 0o640
    assert sorted(p.name for p in tmp_path.iterdir()) == ["prompt.json"]
    with pytest.raises(TypeError, match="^argument 'path': "):
        authored_card().save(b"prompt.json")


def test_save_refusals(tmp_path):
    card = authored_card()
    assert raised(card.save, tmp_path / "prompt.txt") == (
        "VELK_PROMPT_400_LOADER_BAD_EXTENSION", 'prompt card loader extension is unsupported: Some("txt")',
        {"extension": "txt"})
    assert raised(card.save, tmp_path / "prompt")[1] == "prompt card loader extension is unsupported: None"
    blocker = written(tmp_path / "blocker", "")
    code, message, details = raised(card.save, blocker / "prompt.json")
    assert code == "VELK_PROMPT_500_LOADER_IO" and details["path"] == str(blocker)
    assert message == f"prompt card loader IO failure at {blocker}: {details['source']}"
    assert list(tmp_path.iterdir()) == [blocker]


def test_an_authoring_file_takes_the_defaults_and_a_fresh_uid_each_load(tmp_path):
    path = written(tmp_path / "card.json", json.dumps({"spec": AUTHORED}) + "\n\n")
    first, second = PromptCard.load(path), PromptCard.from_path(path)
    assert identity(first)[:3] == ("default", "prompt", "0.1.0")
    assert uuid.UUID(first.uid).version == 7 and first.uid != second.uid
    yaml_path = written(tmp_path / "card.yml", yaml.safe_dump({"spec": AUTHORED, "comment": "ignored"},
                                                               allow_unicode=True))
    assert PromptCard.load(yaml_path).content_hash == first.content_hash


def test_a_card_without_uid_round_trips_through_a_file_not_through_json(tmp_path):
    card = authored_card(uid="")
    assert raised(PromptCard.model_validate_json, card.model_dump_json()) == (
        "VELK_SPEC_400_VALIDATION", "PromptCard envelope missing uid in metadata", {})
    card.save(tmp_path / "prompt.yaml")
    loaded = PromptCard.load(tmp_path / "prompt.yaml")
    assert identity(loaded)[:3] == identity(card)[:3] and uuid.UUID(loaded.uid).version == 7


def test_model_validate_json_reads_back_model_dump_json():
    card = authored_card()
    loaded = PromptCard.model_validate_json(card.model_dump_json())
    assert type(loaded) is PromptCard
    assert loaded.model_dump_json() == card.model_dump_json()
    assert loaded.prompt is loaded.prompt
    with pytest.raises(TypeError, match="^argument 'json_string': "):
        PromptCard.model_validate_json(b"{}")


def test_what_the_server_added_is_dropped():
    stored = {**envelope(metadata={"name": "greeter", "version": "1.2.3", "space": "team", "uid": UID,
                                   "spec_hash": "abc", "bump": "minor"}),
              "relationships": {"outbound": []}, "status": {"phase": "ready"}}
    loaded = PromptCard.model_validate_json(json.dumps(stored))
    assert loaded.model_dump() == {**envelope(), "relationships": {}}


@pytest.mark.parametrize("name, content, expected", [
    ("card.txt", None, ("VELK_PROMPT_400_LOADER_BAD_EXTENSION",
                        'prompt card loader extension is unsupported: Some("txt")', {"extension": "txt"})),
    (".yaml", "{}", ("VELK_PROMPT_400_LOADER_BAD_EXTENSION", "prompt card loader extension is unsupported: None",
                     {"extension": None})),
    ("empty.yaml", "", ("VELK_SPEC_400_VALIDATION", "failed to parse prompt card YAML", None)),
    ("two.yaml", "a: 1\n---\nb: 2\n", ("VELK_SPEC_400_VALIDATION", "failed to parse prompt card YAML", None)),
    ("null.yaml", "---\n", ("VELK_SPEC_400_VALIDATION", "prompt card authoring file must be an object", None)),
    ("list.json", "[]", ("VELK_SPEC_400_VALIDATION", "prompt card authoring file must be an object", None)),
    ("trailing.json", '{"spec": {}} x', ("VELK_SPEC_400_VALIDATION", "failed to parse prompt card JSON", None)),
    ("meta.json", '{"metadata": [], "spec": {}}',
     ("VELK_SPEC_400_VALIDATION", "prompt card metadata must be an object", None)),
    ("nospec.json", "{}", ("VELK_SPEC_400_VALIDATION", "failed to parse local prompt card", None)),
    ("null-uid.json", json.dumps({"metadata": {"uid": None}, "spec": AUTHORED}),
     ("VELK_SPEC_400_VALIDATION", "PromptCard envelope missing uid in metadata", {})),
    ("partial.json", json.dumps({"metadata": {"version": "1.2"}, "spec": AUTHORED}),
     ("VELK_SPEC_400_VALIDATION", "PromptCard envelope missing resolved version pin", None)),
    ("api.json", json.dumps({"apiVersion": "velk/v2", "spec": AUTHORED}),
     ("VELK_SPEC_400_VALIDATION", "failed to parse local prompt card", None)),
    ("data.json", json.dumps({"kind": "Policy", "spec": {"description": "rules"}}),
     ("VELK_SPEC_400_VALIDATION", "PromptCard JSON must use apiVersion velk/v1 and kind Prompt",
      {"apiVersion": "velk/v1", "kind": "Policy"})),
])
def test_file_refusals(tmp_path, name, content, expected):
    path = tmp_path / name
    if content is not None:
        written(path, content)
    code, message, details = raised(PromptCard.load, path)
    assert (code, message) == expected[:2]
    if expected[2] is not None:
        assert details == expected[2]
    elif "source" in details:
        assert list(details) == ["source"] and details["source"]
    else:
        assert details == {}


def test_a_missing_file_is_an_io_failure_naming_it(tmp_path):
    path = tmp_path / "missing.json"
    assert raised(PromptCard.from_path, path) == (
        "VELK_PROMPT_500_LOADER_IO", f"prompt card loader IO failure at {path}: No such file or directory (os error 2)",
        {"path": str(path), "source": "No such file or directory (os error 2)"})


def test_a_wrong_api_version_names_it_in_the_source_and_in_the_json_reader(tmp_path):
    document = {"apiVersion": "velk/v2", "kind": "Prompt",
                "metadata": {"name": "greeter", "version": "1.2.3", "space": "team", "uid": UID}, "spec": AUTHORED}
    path = written(tmp_path / "card.json", json.dumps(document))
    assert raised(PromptCard.load, path)[2] == {"source": "expected apiVersion velk/v1, got velk/v2"}
    code, message, _ = raised(PromptCard.model_validate_json, json.dumps(document))
    assert (code, message) == ("VELK_SPEC_400_VALIDATION",
                               "JSON input failed validation: expected apiVersion velk/v1, got velk/v2")
