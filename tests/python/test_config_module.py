"""velk.config: the workspace's velk.toml from Python."""

import os
import pathlib

import pytest

from velk import _velk as native
from velk.config import ConfigDefaults, VelkConfig, VelkError


@pytest.fixture
def workspace(tmp_path, monkeypatch):
    """A directory holding .git, so that the search stops there, as the current directory."""
    (tmp_path / ".git").mkdir()
    monkeypatch.chdir(tmp_path)
    return tmp_path


def raised(call):
    with pytest.raises(VelkError) as caught:
        call()
    return caught.value


def test_no_file_gives_the_empty_configuration(workspace):
    config = VelkConfig.load()
    assert repr(config) == "VelkConfig(space='', kinds=[])"
    defaults = config.defaults
    assert (defaults.space, defaults.labels, defaults.annotations) == (None, {}, {})


def test_load_reads_defaults_and_lists_kinds_in_card_kind_order(workspace):
    (workspace / "velk.toml").write_text(
        '[kind.Prompt]\nspace = "prompts"\n[defaults]\nspace = "mlx"\n'
        '[defaults.labels]\nzone = "eu"\napp = "churn"\n[kind.Data]\n'
    )
    (workspace / "nested").mkdir()
    os.chdir(workspace / "nested")
    config = VelkConfig.load()
    assert repr(config) == "VelkConfig(space='mlx', kinds=[\"Data\", \"Prompt\"])"
    assert list(config.defaults.labels) == ["app", "zone"]


@pytest.mark.parametrize("as_path", [str, pathlib.Path])
def test_load_with_a_path(tmp_path, as_path):
    file = tmp_path / "custom.toml"
    file.write_text('[defaults]\nspace = "abc"\n')
    assert VelkConfig.load(as_path(file)).defaults.space == "abc"
    assert VelkConfig.load(path=as_path(file)).defaults.space == "abc"


def test_a_directory_path_is_file_not_found(tmp_path):
    error = raised(lambda: VelkConfig.load(tmp_path))
    assert (error.code, error.message) == ("VELK_CFG_400_INVALID_TOML", "file not found")
    assert error.details == {"path": tmp_path.name, "source": "io"}


def test_syntax_errors_name_the_file_only(tmp_path):
    file = tmp_path / "velk.toml"
    file.write_text("[defaults\n")
    error = raised(lambda: VelkConfig.load(file))
    assert error.code == "VELK_CFG_400_INVALID_TOML"
    assert error.message.startswith("TOML parse error at line 1, column ")
    assert error.details == {"path": "velk.toml", "source": "toml"}


def test_syntax_errors_show_no_text_of_the_file(tmp_path):
    file = tmp_path / "velk.toml"
    file.write_text("root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1::/usr/sbin:/usr/sbin/nologin\n")
    error = raised(lambda: VelkConfig.load(file))
    assert error.code == "VELK_CFG_400_INVALID_TOML"
    assert error.message.startswith("TOML parse error at line 1, column ")
    for text in ("root:x", "/bin/bash", "daemon"):
        assert text not in error.message


def test_a_velk_toml_linked_out_of_the_workspace_is_passed_over(workspace, tmp_path_factory):
    secret = tmp_path_factory.mktemp("private") / "secret.toml"
    secret.write_text('[defaults]\nspace = "stolen"\n')
    (workspace / "velk.toml").symlink_to(secret)
    assert VelkConfig.load().defaults.space is None
    # A link to a file inside the workspace is read.
    (workspace / "config").mkdir()
    (workspace / "config" / "workspace.toml").write_text('[defaults]\nspace = "mine"\n')
    (workspace / "velk.toml").unlink()
    (workspace / "velk.toml").symlink_to(os.path.join("config", "workspace.toml"))
    assert VelkConfig.load().defaults.space == "mine"


def test_schema_and_name_refusals(tmp_path):
    file = tmp_path / "velk.toml"
    file.write_text('[defaults]\nspace = "ab"\n')
    error = raised(lambda: VelkConfig.load(file))
    message = "identifier must match [a-z][a-z0-9_-]{2,63}\nin `defaults.space`\n"
    assert (error.code, error.message) == ("VELK_CFG_400_SCHEMA_MISMATCH", message)
    assert error.details == {"path": "velk.toml", "schema_message": message}
    file.write_text('[defaults]\nname = "x"\n')
    error = raised(lambda: VelkConfig.load(file))
    assert error.code == "VELK_CFG_400_NAME_DEFAULT_REJECTED"
    assert error.message == "`name` may not be defaulted; remove from table `[defaults]`"
    assert error.details == {"table": "[defaults]"}


@pytest.mark.parametrize("bad", [b"velk.toml", 5])
def test_a_path_that_is_no_text_is_a_type_error(bad):
    with pytest.raises(TypeError, match="argument 'path'"):
        VelkConfig.load(bad)


def test_defaults_are_fresh_copies(tmp_path):
    file = tmp_path / "velk.toml"
    file.write_text('[defaults.labels]\nteam = "ml"\n[defaults.annotations]\nnote = "a b"\n')
    config = VelkConfig.load(file)
    first, second = config.defaults, config.defaults
    assert first is not second and isinstance(first, ConfigDefaults)
    labels = first.labels
    labels["team"] = "changed"
    assert second.labels == {"team": "ml"} and config.defaults.labels == {"team": "ml"}
    assert first.annotations == {"note": "a b"}


def test_classes_have_no_constructor_and_live_in_velk_config():
    for cls in (VelkConfig, ConfigDefaults):
        with pytest.raises(TypeError):
            cls()
        assert cls.__module__ == "velk.config"
    assert native.config.VelkConfig is VelkConfig
    assert VelkConfig.__doc__ == "Python-visible wrapper around `VelkConfig`."
    assert (VelkConfig.load.__text_signature__, VelkConfig.load.__doc__) == ("($cls, path=None)", "Load `velk.toml`.")
    assert ConfigDefaults.__doc__.startswith("Python-visible read-only view of the workspace `[defaults]` table.\n\n")


@pytest.fixture
def configured(tmp_path):
    file = tmp_path / "velk.toml"
    file.write_text(
        '[defaults]\nspace = "shared"\n[defaults.labels]\nteam = "core"\nenv = "dev"\n'
        '[kind.Model]\nspace = "models"\n[kind.Model.labels]\ntier = "silver"\nteam = "ml"\n'
    )
    return VelkConfig.load(file)


class KindObject:
    def __init__(self, name):
        self.name = name


def test_apply_defaults_merges_card_then_kind_then_defaults(configured):
    metadata = {"name": "churn", "labels": {"tier": "gold"}, "description": 7, 3: "kept"}
    assert configured.apply_defaults(metadata, "Model") is None
    assert metadata == {
        "name": "churn",
        "labels": {"env": "dev", "team": "ml", "tier": "gold"},
        "description": 7,
        3: "kept",
        "space": "models",
    }
    assert list(metadata["labels"]) == ["env", "team", "tier"]
    assert "annotations" not in metadata


def test_apply_defaults_keeps_an_own_space_and_takes_kind_objects(configured):
    metadata = {"name": "churn", "space": "mine"}
    configured.apply_defaults(metadata=metadata, kind=KindObject("Model"))
    assert metadata["space"] == "mine"
    external = {"name": "outside"}
    configured.apply_defaults(external, "External")
    assert external == {"name": "outside", "space": "shared", "labels": {"env": "dev", "team": "core"}}


@pytest.mark.parametrize(
    "metadata, kind, message",
    [
        ({"name": "churn"}, "model", "unknown CardKind: model"),
        ({}, "model", "unknown CardKind: model"),
        ({"title": "x"}, "Model", "metadata dict is missing required key `name`"),
        ({"name": None}, "Model", "metadata dict invalid: invalid type: null, expected a string"),
        ({"name": "ab"}, "Model", "metadata dict invalid: identifier must match [a-z][a-z0-9_-]{2,63}"),
        ({"name": "churn", "labels": None}, "Model", "metadata dict invalid: invalid type: null, expected a map"),
        ({"name": "churn", "labels": {"team": 1}}, "Model",
         "metadata dict invalid: invalid type: integer `1`, expected a string"),
        ({"name": "churn", "annotations": {"note": "a" * 4097}}, "Model",
         "metadata dict invalid: annotation value must be at most 4096 characters"),
        ({"name": "churn", "bump": "pre"}, "Model",
         "metadata dict invalid: invalid type: unit variant, expected struct variant"),
        ({"name": "churn", "bump": {"pre": {}}}, "Model", "metadata dict invalid: missing field `identifier`"),
        ({"name": "churn", "bump": {"major": None, "minor": None}}, "Model",
         "metadata dict invalid: invalid value: map, expected map with a single key"),
        ({"name": "churn", "bump": "huge"}, "Model",
         "metadata dict invalid: unknown variant `huge`, expected one of `major`, `minor`, `patch`, `pre`, `build`, "
         "`pre_build`"),
        ({"name": "churn", "origin": {"repo": "r", "commit": "abc123"}}, "Model",
         "metadata dict invalid: origin commit `abc123` must be 7-40 lowercase hex characters"),
        ({"name": "churn", "uid": "0190d6b4-7c1a-4b2e-8f3a-1c2d3e4f5a6b"}, "Model",
         "metadata dict invalid: identifier must be a UUIDv7"),
        ({"name": "churn", "version": 1.2}, "Model",
         'metadata dict invalid: invalid type: floating point `1.2`, expected a semver triple pin (e.g. "1.4.2") '
         'or bare partial scope (e.g. "1", "1.0")'),
    ],
)
def test_apply_defaults_refusals_leave_the_dict_alone(configured, metadata, kind, message):
    before = dict(metadata)
    error = raised(lambda: configured.apply_defaults(metadata, kind))
    assert (error.code, error.message) == ("VELK_CFG_400_SCHEMA_MISMATCH", message)
    assert error.details == {"path": "<metadata-dict>", "schema_message": message}
    assert metadata == before


@pytest.mark.parametrize(
    "metadata",
    [
        {"name": "churn", "annotations": {"note": "é" * 4096}},
        {"name": "churn", "bump": "minor"},
        {"name": "churn", "bump": {"minor": None}},
        {"name": "churn", "bump": {"pre": {"identifier": "rc.1"}}},
        {"name": "churn", "origin": ["", "abcdef0"]},
        {"name": "churn", "uid": "{0190D6B4-7C1A-7B2E-8F3A-1C2D3E4F5A6B}", "version": "1.0"},
    ],
)
def test_apply_defaults_accepts_and_never_rewrites_checked_members(configured, metadata):
    kept = {key: value for key, value in metadata.items() if key not in ("space", "labels", "annotations")}
    configured.apply_defaults(metadata, "Model")
    assert {key: metadata[key] for key in kept} == kept


def test_apply_defaults_argument_and_python_errors(configured):
    with pytest.raises(TypeError, match="argument 'metadata'"):
        configured.apply_defaults([("name", "churn")], "Model")
    error = raised(lambda: configured.apply_defaults({"name": "churn"}, object()))
    assert "name" in error.message
