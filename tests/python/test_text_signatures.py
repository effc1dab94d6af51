"""The text signatures the native module shows at runtime (`__text_signature__`, the first lines of the
docstrings) stay as they are: `inspect.signature` reads them, and callers rely on their exact texts. The
types that bindings write into their signatures go to the stubs only.

`text_signatures.txt` beside this file holds the texts, one callable a line; after a deliberate change of a
signature, `python tests/python/test_text_signatures.py` writes it anew."""

import inspect
import pathlib
import sys
import types

import velk._velk

FIXTURE = pathlib.Path(__file__).resolve().parent / "text_signatures.txt"
CALLABLE_KINDS = (types.MethodDescriptorType, types.ClassMethodDescriptorType, types.BuiltinFunctionType,
                  staticmethod)


def _native_modules():
    return sorted((name, module) for name, module in sys.modules.items()
                  if isinstance(module, types.ModuleType) and (module is velk._velk or (
                      name.startswith("velk._velk.") and getattr(module, "__file__", None) is None)))


def runtime_callables():
    """Each native callable with a text signature, by qualified name: the classes (their constructors),
    their methods and the module functions."""
    found = {}
    for module_name, module in _native_modules():
        for attribute, value in vars(module).items():
            if isinstance(value, type) and value.__module__ != "builtins":
                qualified = f"{value.__module__}.{value.__qualname__}"
                if getattr(value, "__text_signature__", None):
                    found[qualified] = value
                for name, member in vars(value).items():
                    # `__new__` is the interpreter's wrapper of the constructor, which the class shows.
                    if isinstance(member, CALLABLE_KINDS) and name != "__new__":
                        function = member.__func__ if isinstance(member, staticmethod) else member
                        if function.__text_signature__:
                            found[f"{qualified}.{name}"] = function
            elif isinstance(value, types.BuiltinFunctionType) and value.__text_signature__:
                found[f"{module_name}.{attribute}"] = value
    return found


def runtime_text_signatures():
    return {name: value.__text_signature__ for name, value in runtime_callables().items()}


def _fixture():
    lines = FIXTURE.read_text().splitlines()
    return dict(line.split("\t", 1) for line in lines)


def test_every_text_signature_is_the_one_held():
    held = _fixture()
    runtime = runtime_text_signatures()
    changed = {name: (text, runtime.get(name)) for name, text in held.items() if runtime.get(name) != text}
    assert not changed
    assert len(held) > 400


def test_inspect_reads_every_text_signature():
    # inspect refuses a text signature with an annotation, and would show a result type as part of it.
    unreadable = []
    for name, value in runtime_callables().items():
        try:
            inspect.signature(value)
        except ValueError:
            unreadable.append(name)
    assert not unreadable
    assert not [name for name, text in runtime_text_signatures().items() if "->" in text]


if __name__ == "__main__":
    FIXTURE.write_text("".join(f"{name}\t{text}\n" for name, text in sorted(runtime_text_signatures().items())))
