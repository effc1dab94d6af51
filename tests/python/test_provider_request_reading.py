"""Reading a native request from a Python value, as the `request` setter of
a prompt does: the accepted shapes and every refusal with its exact text.

The boundary probe reads the value with the module's own reader and hands
the request back as a ProviderRequest object of the probe; its failures are
the probe's own exception classes."""

import pytest

from velk._velk.prompt import ProviderRequest

CHAT_BODY = {"model": "m", "messages": [{"role": "user", "content": "hi"}]}
KINDS = ("`open_ai_chat_completion`, `open_ai_responses`, `open_ai_embeddings`, `anthropic_message`, "
         "`gemini_generate_content`, `google_batch_embed`, `vertex_predict`, `kuv_system_one`, `raw_v1`")
EMBEDDINGS_NAMES = "`model`, `input`, `encoding_format`, `dimensions`, `user`"


def read(boundary, value):
    return boundary.provider_request_from_value(value).model_dump()


ACCEPTED = [
    ("provider first", {"provider": "open_ai_chat_completion", "body": CHAT_BODY},
     {"provider": "open_ai_chat_completion", "body": CHAT_BODY}),
    ("body first", {"body": CHAT_BODY, "provider": "open_ai_chat_completion"},
     {"provider": "open_ai_chat_completion", "body": CHAT_BODY}),
    ("extra member ignored", {"x": object(), "provider": "open_ai_chat_completion", "body": CHAT_BODY, "y": 1},
     {"provider": "open_ai_chat_completion", "body": CHAT_BODY}),
    ("kind as a one-member object", {"provider": {"raw_v1": None}, "body": {"provider": "openai", "body": [1]}},
     {"provider": "raw_v1", "body": {"provider": "openai", "body": [1]}}),
    ("list shape", ["open_ai_chat_completion", CHAT_BODY], {"provider": "open_ai_chat_completion", "body": CHAT_BODY}),
    ("tuple shape", ("vertex_predict", {"instances": [{"content": "a"}], "parameters": None}),
     {"provider": "vertex_predict", "body": {"instances": [{"content": "a"}]}}),
    ("embeddings list body", {"provider": "open_ai_embeddings", "body": ["te", "text", None, None, None]},
     {"provider": "open_ai_embeddings", "body": {"model": "te", "input": "text"}}),
    ("raw extra member", {"provider": "raw_v1", "body": {"provider": "my-llm", "body": {"b": 1, "a": 2}, "x": 0}},
     {"provider": "raw_v1", "body": {"provider": "my-llm", "body": {"b": 1, "a": 2}}}),
    ("kuv list body", {"provider": "kuv_system_one", "body": ["k", "s", {"q": {"type": "score", "instructions": "i",
                                                                              "criteria": ["a"]}}]},
     {"provider": "kuv_system_one", "body": {"model": "k", "state": "s", "questions": {
         "q": {"type": "score", "instructions": "i", "criteria": ["a"]}}}}),
]


@pytest.mark.parametrize("name, value, dumped", ACCEPTED, ids=[a[0] for a in ACCEPTED])
def test_accepted_values(boundary, name, value, dumped):
    assert read(boundary, value) == dumped


REFUSED = [
    ("none", None, "invalid type: unit value, expected adjacently tagged enum ProviderRequest"),
    ("text", "open_ai_chat_completion",
     'invalid type: string "open_ai_chat_completion", expected adjacently tagged enum ProviderRequest'),
    ("empty dict", {}, "missing field `provider`"),
    ("only the kind", {"provider": "open_ai_chat_completion"}, "missing field `body`"),
    ("only the raw kind", {"provider": "raw_v1"}, "missing field `body`"),
    ("only a body", {"body": CHAT_BODY}, "missing field `provider`"),
    ("unknown kind", {"provider": "openai"}, f"unknown variant `openai`, expected one of {KINDS}"),
    ("bad kind before a bad body", {"provider": "nope", "body": 3}, f"unknown variant `nope`, expected one of {KINDS}"),
    ("bad kind after a bad body", {"body": 3, "provider": "nope"}, f"unknown variant `nope`, expected one of {KINDS}"),
    ("kind object with a value", {"provider": {"raw_v1": 1}, "body": {}},
     "invalid type: integer `1`, expected unit"),
    ("empty kind object", {"provider": {}, "body": {}}, "invalid value: map, expected map with a single key"),
    ("kind of another type", {"provider": 5, "body": {}}, "invalid type: integer `5`, expected string or map"),
    ("empty list", [], "invalid length 0, expected adjacently tagged enum ProviderRequest"),
    ("list of the kind", ["open_ai_chat_completion"],
     "invalid length 1, expected adjacently tagged enum ProviderRequest"),
    ("list of three", ["open_ai_chat_completion", CHAT_BODY, 0], "invalid length 3, expected fewer elements in array"),
    ("list starting with a map", [{}, CHAT_BODY], "invalid type: map, expected variant identifier"),
    ("chat body as a list", {"provider": "open_ai_chat_completion", "body": []},
     "invalid type: sequence, expected struct OpenAiChatRequest"),
    ("raw body as a list", {"provider": "raw_v1", "body": []},
     "invalid type: sequence, expected struct variant ProviderRequest::RawV1"),
    ("embeddings body of four", {"provider": "open_ai_embeddings", "body": ["te", "text", None, None]},
     "invalid length 4, expected struct OpenAiEmbeddingsRequest with 5 elements"),
    ("embeddings body a text", {"provider": "open_ai_embeddings", "body": "te"},
     'invalid type: string "te", expected struct OpenAiEmbeddingsRequest'),
    ("negative dimensions", {"provider": "open_ai_embeddings", "body": {"model": "t", "input": "x", "dimensions": -1}},
     "invalid value: integer `-1`, expected u32"),
    ("fractional dimensions",
     {"provider": "open_ai_embeddings", "body": {"model": "t", "input": "x", "dimensions": 1.5}},
     "invalid type: floating point `1.5`, expected u32"),
    ("embeddings without model and input", {"provider": "open_ai_embeddings", "body": {}}, "missing field `model`"),
    ("embeddings unknown member", {"provider": "open_ai_embeddings", "body": {"model": "t", "input": "x", "n": 1}},
     f"unknown field `n`, expected one of {EMBEDDINGS_NAMES}"),
    ("embeddings bad input", {"provider": "open_ai_embeddings", "body": {"model": "t", "input": {"a": 1}}},
     "data did not match any variant of untagged enum OpenAiEmbeddingsInput"),
    ("vertex unknown member", {"provider": "vertex_predict", "body": {"instances": [], "extra": 1}},
     "unknown field `extra`, expected `instances` or `parameters`"),
    ("raw provider gemini", {"provider": "raw_v1", "body": {"provider": "gemini", "body": {}}},
     None),
    ("model not a text", {"provider": "kuv_system_one", "body": {"model": 1, "state": "s", "questions": {}}},
     "invalid type: integer `1`, expected a string"),
    # The envelope and the raw request, which belongs to it, name a null
    # "unit value"; the dialect bodies' own readers name it "null", on both
    # orders of the envelope's members.
    ("kind null", {"provider": None, "body": {}}, "invalid type: unit value, expected string or map"),
    ("list kind null", [None, {}], "invalid type: unit value, expected variant identifier"),
    ("raw provider null", {"provider": "raw_v1", "body": {"provider": None, "body": {}}},
     "invalid type: unit value, expected a string"),
    ("chat body null", {"provider": "open_ai_chat_completion", "body": None},
     "invalid type: null, expected struct OpenAiChatRequest"),
    ("chat model null, body first", {"body": {"model": None, "messages": []}, "provider": "open_ai_chat_completion"},
     "invalid type: null, expected a string"),
    ("anthropic model null", {"provider": "anthropic_message", "body": {"model": None, "messages": [],
                                                                       "max_tokens": 1}},
     "invalid type: null, expected a string"),
    ("kuv question null, body first", {"body": {"model": "k", "state": "s", "questions": {"q": None}},
                                       "provider": "kuv_system_one"},
     "invalid type: null, expected internally tagged enum KuvQuestion"),
    ("embeddings model null", {"provider": "open_ai_embeddings", "body": {"model": None, "input": "x"}},
     "invalid type: null, expected a string"),
]


@pytest.mark.parametrize("name, value, source", REFUSED, ids=[r[0] for r in REFUSED])
def test_refusals_are_json_conversion_errors_with_the_readers_text(boundary, name, value, source):
    with pytest.raises(boundary.VelkError) as raised:
        boundary.provider_request_from_value(value)
    error = raised.value
    assert error.code == "VELK_SPEC_500_INTERNAL"
    assert error.message == "JSON conversion failed"
    if source is None:  # the provider-name rule's own message
        assert "gemini" in error.details["source"] and "google" in error.details["source"]
    else:
        assert error.details == {"source": source}


def test_a_request_object_is_copied(boundary):
    original = ProviderRequest.model_validate_json(
        '{"provider": "anthropic_message", "body": {"model": "c", "messages": [], "max_tokens": 9}}')
    copied = boundary.provider_request_from_value(original)
    again = boundary.provider_request_from_value(copied)
    assert copied is not original and again is not copied
    assert again.model_dump() == copied.model_dump() == original.model_dump()


def test_a_python_failure_while_converting_is_raised_as_its_error(boundary):
    class Broken:
        def model_dump(self):
            raise RuntimeError("no dump")

        def __str__(self):
            raise ValueError("no text")

    with pytest.raises(boundary.VelkError) as raised:
        boundary.provider_request_from_value({"provider": "raw_v1", "body": {"provider": "openai", "body": Broken()}})
    assert "no text" in str(raised.value)
