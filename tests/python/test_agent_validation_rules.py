"""The rules an agent's constructor applies to labels, annotations, the output type and the mock provider."""

import pytest

BAD_KEY = "metadata key must match [prefix/]name with DNS-style prefix and qualified name"
BAD_LABEL_VALUE = "label value must be empty or a qualified string with at most 63 characters"
LONG_ANNOTATION = "annotation value must be at most 4096 characters"
RESERVED = "metadata key uses a reserved Velk prefix"
SECRET = "metadata must not contain secret-looking keys or values"


def metadata_refusal(reason):
    return ("VELK_AGENT_422_INVALID_ARGUMENT", f"invalid argument 'metadata': {reason}",
            {"argument": "metadata", "reason": reason}, "AgentError")


def test_valid_entries_come_back_ordered_by_key(boundary):
    entries = {"zeta": "", "Alpha": "v1.2_x", "example.com/team": "ops", "b": "A" * 63}
    for validate in (boundary.validate_agent_labels, boundary.validate_agent_annotations):
        checked = validate(entries)
        assert checked == entries
        assert list(checked) == sorted(entries, key=lambda key: key.encode())
        assert validate({}) == {}


@pytest.mark.parametrize("key, value, label_reason, annotation_reason", [
    ("team", "-ops", BAD_LABEL_VALUE, None),
    ("team", "ops-", BAD_LABEL_VALUE, None),
    ("team", "a" * 64, BAD_LABEL_VALUE, None),
    ("team", "free text: any characters é", BAD_LABEL_VALUE, None),
    ("team", "a" * 4096, BAD_LABEL_VALUE, None),
    ("team", "a" * 4097, BAD_LABEL_VALUE, LONG_ANNOTATION),
    ("team", "€" * 2000, BAD_LABEL_VALUE, LONG_ANNOTATION),
    ("team", "€" * 1365, BAD_LABEL_VALUE, None),
    ("te am", "ok", BAD_KEY, BAD_KEY),
    ("a/b/c", "ok", BAD_KEY, BAD_KEY),
    ("velk.io/owner", "ok", RESERVED, RESERVED),
    ("internal.velk.io/owner", "ok", RESERVED, RESERVED),
    ("velk.io/api-token", "ok", RESERVED, RESERVED),
    ("db-password", "ok", SECRET, SECRET),
    ("team", "sk-live123", SECRET, SECRET),
    ("team", "my-Secret", SECRET, SECRET),
    ("team", "Bearer abc", BAD_LABEL_VALUE, SECRET),
    ("team", "-----BEGIN PRIVATE KEY-----", BAD_LABEL_VALUE, SECRET),
])
def test_the_first_rule_an_entry_breaks(boundary, boundary_refusal, key, value, label_reason, annotation_reason):
    entries = {"fine": "ok", key: value}
    assert boundary_refusal(boundary.validate_agent_labels, entries) == metadata_refusal(label_reason)
    if annotation_reason is None:
        assert boundary.validate_agent_annotations(entries) == entries
    else:
        assert boundary_refusal(boundary.validate_agent_annotations, entries) == metadata_refusal(annotation_reason)


def test_the_first_failing_entry_in_key_order_decides(boundary, boundary_refusal):
    entries = {"b-token": "ok", "a": "-bad", "c c": "ok"}
    assert boundary_refusal(boundary.validate_agent_labels, entries) == metadata_refusal(BAD_LABEL_VALUE)


@pytest.mark.parametrize("output_type", [dict, int, lambda **fields: fields, type("Model", (), {})])
def test_callables_are_kept_as_output_type(boundary, output_type):
    assert boundary.agent_output_type(output_type) is output_type


def test_none_leaves_no_output_type(boundary):
    assert boundary.agent_output_type(None) is None


@pytest.mark.parametrize("output_type", [42, "Model", {"type": "object"}])
def test_other_objects_are_refused_as_output_type(boundary, boundary_refusal, output_type):
    reason = "must be a callable class (e.g. a pydantic.BaseModel subclass)"
    assert boundary_refusal(boundary.agent_output_type, output_type) == (
        "VELK_AGENT_422_INVALID_ARGUMENT", f"invalid argument 'output_type': {reason}",
        {"argument": "output_type", "reason": reason}, "AgentError")


def test_mock_provider_beside_a_base_url(boundary, boundary_refusal):
    reason = "cannot be combined with provider_base_url"
    assert boundary_refusal(boundary.raise_mock_provider_with_base_url) == (
        "VELK_AGENT_422_INVALID_ARGUMENT", f"invalid argument 'mock_provider': {reason}",
        {"argument": "mock_provider", "reason": reason}, "AgentError")
