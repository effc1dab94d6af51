"""The exports of the package as type checkers read them: each module that re-exports a native submodule lists
every name of it, in its order, as a literal `__all__` over names it imports one by one."""

import ast
import importlib
import pathlib
import sys
import types

import pytest

import velk

# Each module that re-exports a native submodule: that submodule, then the names the module adds after the
# submodule's own, each with the native submodule it comes from.
REEXPORTS = {
    "velk.agent": ("velk._velk.agent", {}),
    "velk.cards": ("velk._velk.cards", {}),
    "velk.cards.agent": ("velk._velk.cards.agent", {}),
    "velk.cards.data": ("velk._velk.cards.data", {}),
    "velk.cards.model": ("velk._velk.cards.model", {}),
    "velk.cards.prompt": ("velk._velk.cards.prompt", {}),
    "velk.data": ("velk._velk.cards.data", {}),
    "velk.model": ("velk._velk.cards.model", {}),
    "velk.prompt": ("velk._velk.prompt", {"PromptReference": "velk._velk.cards.prompt",
                                          "PromptCard": "velk._velk.cards.prompt",
                                          "PromptCardMetadata": "velk._velk.cards.prompt"}),
    "velk.state": ("velk._velk.state", {}),
    "velk.client": ("velk._velk.client", {"Principals": "velk._velk.auth",
                                          "OperatorConnections": "velk._velk.operators"}),
    "velk.gandrel": ("velk._velk.gandrel", {}),
    "velk.observe": ("velk._velk.observe", {}),
}

# The card kinds' other names, each with the kind's home.
ALIASES = {"velk.cards.data": "velk.data", "velk.cards.model": "velk.model", "velk.cards.prompt": "velk.prompt"}

# Native submodules that no package module re-exports whole (docs/python.md says why for each); "velk.config"
# is the native configuration module itself.
NATIVE_ONLY = {"velk._velk.auth", "velk._velk.operators", "velk._velk.gateway", "velk._velk.tool",
               "velk._velk.providers", "velk._velk.cli"}
SAME_MODULE = {"velk._velk.config": "velk.config"}

PACKAGE = pathlib.Path(velk.__file__).parent
# `python -m velk` runs this file; nothing imports names from it.
SCRIPTS = {"__main__.py"}


def test_every_native_submodule_is_re_exported_or_named_as_native_only():
    native_submodules = {name for name in sys.modules if name.startswith("velk._velk.")}
    re_exported = {native for native, _ in REEXPORTS.values()}
    assert native_submodules == re_exported | NATIVE_ONLY | set(SAME_MODULE)
    for native, public in SAME_MODULE.items():
        assert sys.modules[public] is sys.modules[native]


@pytest.mark.parametrize("module_name", REEXPORTS)
def test_a_module_lists_every_name_of_its_native_submodule_in_order(module_name):
    native_name, additions = REEXPORTS[module_name]
    module = importlib.import_module(module_name)
    native = sys.modules[native_name]
    expected = list(native.__all__) + list(additions)
    assert set(expected) - set(module.__all__) == set(), "not listed"
    assert set(module.__all__) - set(expected) == set(), "listed beyond the native names and the additions"
    assert module.__all__ == expected
    for name in native.__all__:
        assert _same_export(getattr(module, name), getattr(native, name)), name
    for name, source in additions.items():
        assert getattr(module, name) is getattr(sys.modules[source], name), name


def _same_export(exported, native_value):
    if isinstance(exported, types.ModuleType):
        # A card kind's module stands for the native submodule of that kind.
        return sys.modules[REEXPORTS[exported.__name__][0]] is native_value
    if isinstance(exported, types.BuiltinFunctionType):
        # Each native submodule holds its own function object of a shared function such as `build_velk_error`.
        return isinstance(native_value, types.BuiltinFunctionType) and exported.__name__ == native_value.__name__
    return exported is native_value


@pytest.mark.parametrize("alias_name, home_name", ALIASES.items())
def test_an_alias_of_a_card_kind_module_holds_the_objects_of_its_home(alias_name, home_name):
    alias, home = importlib.import_module(alias_name), importlib.import_module(home_name)
    assert alias.__all__ == home.__all__
    assert [name for name in alias.__all__ if getattr(alias, name) is not getattr(home, name)] == []


def test_a_class_is_listed_by_the_package_module_its_module_text_names():
    # `velk.session` re-exports only the classes of `velk._velk.agent` that name it.
    for native_name in sorted(name for name in sys.modules if name.startswith("velk._velk.")):
        for name in sys.modules[native_name].__all__:
            value = getattr(sys.modules[native_name], name)
            if isinstance(value, type) and not value.__module__.startswith("velk._velk"):
                home = importlib.import_module(value.__module__)
                assert name in home.__all__, f"{value.__module__}.{name}"


def _package_modules():
    return sorted(path.relative_to(PACKAGE).as_posix() for path in PACKAGE.rglob("*.py")
                  if path.name not in SCRIPTS and "__pycache__" not in path.parts)


def _top_level_names(tree):
    """The names the module's own statements bind, imports included."""
    names = set()
    for statement in tree.body:
        if isinstance(statement, (ast.Import, ast.ImportFrom)):
            names.update((alias.asname or alias.name).partition(".")[0] for alias in statement.names)
        elif isinstance(statement, (ast.FunctionDef, ast.ClassDef)):
            names.add(statement.name)
        elif isinstance(statement, ast.Assign):
            names.update(target.id for target in statement.targets if isinstance(target, ast.Name))
        elif isinstance(statement, ast.Try):
            names.update(_top_level_names(ast.Module(body=statement.body, type_ignores=[])))
    return names


@pytest.mark.parametrize("relative_path", _package_modules())
def test_a_package_module_states_its_exports_literally(relative_path):
    tree = ast.parse((PACKAGE / relative_path).read_text())
    star_imports = [node.module for node in ast.walk(tree)
                    if isinstance(node, ast.ImportFrom) and any(alias.name == "*" for alias in node.names)]
    assert star_imports == []
    writes = [node for node in ast.walk(tree) if isinstance(node, (ast.Assign, ast.AugAssign, ast.AnnAssign))
              and any(isinstance(target, ast.Name) and target.id == "__all__"
                      for target in (node.targets if isinstance(node, ast.Assign) else [node.target]))]
    assert len(writes) == 1 and isinstance(writes[0], ast.Assign) and writes[0] in tree.body
    listed = writes[0].value
    assert isinstance(listed, ast.List)
    assert all(isinstance(item, ast.Constant) and isinstance(item.value, str) for item in listed.elts)
    names = [item.value for item in listed.elts]
    assert len(names) == len(set(names))
    assert set(names) - _top_level_names(tree) == set()
