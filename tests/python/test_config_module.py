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
