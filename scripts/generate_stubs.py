"""Writes the type stubs of the built extension module `velk._velk`.

The stubs come from the module's own introspection, so the binding layer stays
their one source: the text signatures it gives every class, method and
function (`__text_signature__`), its docstrings, the module tree that
importing it enters into `sys.modules`, and the types of parameters, results
and properties that `velk._velk._typed_signatures()` gives (worked out from
the native types, or written in the text signatures where those leave them
open); slots the interpreter calls (`__repr__`, `__len__`, comparisons) take
the types Python's data model gives them (SLOT_TYPES). Every native module gets a stub under each name `sys.modules` holds it
by (`velk._velk.config` and `velk.config`). A class is written once, in the
first module that holds it, and re-exported by the others; a class named in a
type is imported from there. A class's `__annotations__` (texts) declare the
attributes its instances are given. A type the binding does not tell is
`Any`; a value of a kind no class describes is one of the ALIASES, which a
stub using it defines with what it stands for. What the type objects tell is
kept: a class that cannot be subclassed is `@final`, one with an instance
layout of its own is a `@disjoint_base`.

Usage: generate_stubs.py EXTENSION OUTPUT_DIR
"""

import importlib.util
import inspect
import pathlib
import re
import struct
import sys
import types

TOP = "velk._velk"

# Attributes every class has that are no part of its interface.
CLASS_INTERNALS = {"__doc__", "__module__", "__dict__", "__weakref__", "__new__", "__init__", "__qualname__",
                   "__annotations__"}
METHOD_KINDS = (types.MethodDescriptorType, types.WrapperDescriptorType, types.BuiltinFunctionType)
ATTRIBUTE_KINDS = (types.GetSetDescriptorType, types.MemberDescriptorType)

# The names a binding's type may use besides the module's classes (named by qualified name).
BUILTIN_NAMES = {"None", "bool", "bytes", "dict", "float", "int", "list", "object", "str", "tuple", "type"}
TYPING_NAMES = {"Any", "Literal", "Self"}
ABC_NAMES = {"Callable", "Iterable", "Iterator", "Mapping", "Sequence"}
MODULE_NAMES = {"os"}  # modules a type may name a member of: "os.PathLike[str]"
# Values of a kind that no class describes, each with what it stands for. A stub defines them private:
# stubtest holds every public name of a stub to the runtime module.
ALIASES = {
    "JsonValue": ("Any", "a value JSON can hold: None, bool, int, float, str, and lists and str-keyed dicts of them"),
    "JsonObject": ("dict[str, Any]", "a JSON object: a dict from str to JSON values"),
    "Tool": ("Any", "an object with `name`, `description`, `input_schema`, `output_schema` and `fn`, as "
                    "velk.tool's `tool` decorator and `Agent.as_tool` make"),
    "SessionStore": ("Any", "an object with callable `recent` and `append`, an agent's session memory"),
    "HttpxAuth": ("Any", "an `httpx.Auth` (or `httpx2.Auth`); httpx is an optional dependency"),
    "PromptContent": ("str | dict[str, Any] | list[dict[str, Any]] | tuple[dict[str, Any], ...]",
                      "the content of one prompt message: a text, or the provider's native content parts "
                      "(JSON objects), one or a sequence of them"),
}
# The types Python's data model gives the slots a class fills (shown as wrapper descriptors): what the
# interpreter requires of each slot's result, and any object on the other side of a comparison (one the
# class does not compare with answers NotImplemented).
SLOT_TYPES = {
    **{name: ({}, "str") for name in ("__repr__", "__str__")},
    **{name: ({}, "int") for name in ("__len__", "__int__", "__index__", "__hash__")},
    "__bool__": ({}, "bool"),
    **{name: ({"value": "object"}, "bool")
       for name in ("__eq__", "__ne__", "__lt__", "__le__", "__gt__", "__ge__")},
}
# A name in a type, or a quoted text (a Literal's value), which is kept as it stands.
NAME = re.compile(r"'(?:[^'\\]|\\.)*'|[A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)*")


class _Text:
    """A value that prints as the given text inside a rendered signature."""

    def __init__(self, text):
        self.text = text

    def __repr__(self):
        return self.text


# Py_TPFLAGS_BASETYPE: the class may be subclassed.
SUBCLASSABLE = 1 << 10

ELLIPSIS = _Text("...")
UNTYPED = ({}, None)


def load_extension(path):
    spec = importlib.util.spec_from_file_location(TOP, path)
    module = importlib.util.module_from_spec(spec)
    sys.modules[TOP] = module
    spec.loader.exec_module(module)
    return module


def native_modules(top):
    """The stub names of the native modules, in the order they were entered (the top one first, the
    `velk._velk` names before their aliases), each with its module object."""
    named = [(name, module) for name, module in list(sys.modules.items())
             if module is top or (name.startswith("velk.") and isinstance(module, types.ModuleType)
                                  and getattr(module, "__file__", None) is None)]
    return sorted(named, key=lambda entry: not entry[0].startswith(TOP))


def qualified_name(cls):
    return f"{cls.__module__}.{cls.__qualname__}"


def docstring_body(obj):
    """The docstring without the text-signature lines the binding layer puts first."""
    doc = inspect.getdoc(obj) if not isinstance(obj, types.ModuleType) else obj.__doc__
    if not doc:
        return None
    head, separator, body = doc.partition("\n--\n\n")
    return body if separator else doc


def quoted(text, indent):
    escaped = text.replace("\\", "\\\\").replace('"""', '\\"\\"\\"')
    lines = escaped.splitlines() or [""]
    if len(lines) == 1:
        return f'{indent}"""{lines[0]}"""'
    inner = "\n".join(f"{indent}{line}" if line else "" for line in lines[1:])
    return f'{indent}"""{lines[0]}\n{inner}\n{indent}"""'


def rendered_signature(callable_object, type_of, first=None):
    """The parameters as a stub writes them: each typed `type_of(name)`, each default `...`; `first` names
    the receiver when the signature has none of its own."""
    signature = inspect.signature(callable_object)
    parameters = [parameter.replace(annotation=_Text(type_of(parameter.name)) if parameter.name not in ("self", "cls")
                                    else parameter.empty,
                                    default=ELLIPSIS if parameter.default is not parameter.empty else parameter.empty)
                  for parameter in signature.parameters.values()]
    if first is not None:
        receiver = inspect.Parameter(first, inspect.Parameter.POSITIONAL_ONLY if parameters and
                                     parameters[0].kind is inspect.Parameter.POSITIONAL_ONLY
                                     else inspect.Parameter.POSITIONAL_OR_KEYWORD)
        parameters.insert(0, receiver)
    return str(signature.replace(parameters=parameters, return_annotation=signature.empty))


class ModuleWriter:
    """The stub text of one module. `homes` maps every class to the module its stub is written in,
    `classes` each class's qualified name to the class, and `typed` is what
    `velk._velk._typed_signatures()` gives."""

    def __init__(self, name, module, homes, classes, typed, children):
        self.name = name
        self.module = module
        self.homes = homes
        self.classes = classes
        self.typed = typed
        self.children = children
        self.imports = []
        self.class_imports = {}  # local name: its import
        self.abc_names = set()
        self.modules = set()
        self.aliases = set()
        self.body = []

    def text(self):
        for attribute, value in vars(self.module).items():
            if attribute.startswith("__"):
                continue
            if isinstance(value, types.ModuleType):
                self.add_child(attribute, value)
            elif isinstance(value, type):
                self.add_class(attribute, value)
            elif callable(value):
                self.body += ["", *self.function_lines(attribute, value, f"{value.__module__}.{value.__name__}", "")]
        exported = getattr(self.module, "__all__", None)
        if exported is not None:
            self.body += ["", f"__all__ = {list(exported)!r}"]
        doc = self.module.__doc__
        head = [quoted(doc, "")] if doc else []
        imports = ["from typing import Any, ClassVar, Literal, Self, final",
                   "from typing_extensions import disjoint_base"]
        if self.abc_names:
            imports.append(f"from collections.abc import {', '.join(sorted(self.abc_names))}")
        imports += [f"import {module}" for module in sorted(self.modules)]
        aliases = []
        for alias in sorted(self.aliases):
            target, meaning = ALIASES[alias]
            aliases.append(f"_{alias} = {target}  # {meaning}")
        return "\n".join(head + ["", *imports, *self.imports, *self.class_imports.values(),
                                 *([""] + aliases if aliases else []), *self.body]) + "\n"

    def type_text(self, text, where):
        """A type the binding gives, as this stub writes it: classes by their name here, aliases by their
        private name; a type not told (None) is `Any`."""
        if text is None:
            return "Any"
        return NAME.sub(lambda match: self.local_name(match.group(0), where), text)

    def local_name(self, name, where):
        if name.startswith("'") or name in BUILTIN_NAMES or name in TYPING_NAMES:
            return name
        if name in ABC_NAMES:
            self.abc_names.add(name)
            return name
        if name in ALIASES:
            self.aliases.add(name)
            return f"_{name}"
        module = name.partition(".")[0]
        if module in MODULE_NAMES:
            self.modules.add(module)
            return name
        cls = self.classes.get(name)
        if cls is None:
            raise SystemExit(f"the type of {where} names `{name}`: no class of the module, alias or known name")
        home = self.homes[cls]
        if home == self.name:
            return cls.__name__
        local = f"_{cls.__name__}"
        line = f"from {home} import {cls.__name__} as {local}"
        if self.class_imports.setdefault(local, line) != line:
            raise SystemExit(f"the stub of {self.name} names two classes called {cls.__name__}")
        return local

    def function_lines(self, name, callable_object, key, indent, returns=None, first=None, decorator=None):
        slot = SLOT_TYPES.get(name, UNTYPED) if isinstance(callable_object, types.WrapperDescriptorType) else UNTYPED
        parameters, result = self.typed.get(key, slot)
        lines = [f"{indent}@{decorator}"] if decorator else []
        signature = rendered_signature(callable_object, lambda parameter: self.type_text(parameters.get(parameter), key),
                                       first)
        definition = f"{indent}def {name}{signature} -> {returns or self.type_text(result, key)}:"
        doc = docstring_body(callable_object)
        if doc:
            lines += [definition, quoted(doc, indent + "    ")]
        else:
            lines.append(definition + " ...")
        return lines

    def add_child(self, attribute, module):
        if module in self.children:
            self.imports.append(f"from . import {attribute} as {attribute}")

    def add_class(self, attribute, cls):
        home = self.homes[cls]
        if home != self.name:
            self.imports.append(f"from {home} import {cls.__name__} as {attribute}")
            return
        self.body += ["", *self.class_lines(cls)]

    def base_name(self, base):
        if base.__module__ == "builtins":
            return base.__name__
        return self.local_name(qualified_name(base), f"the bases of a class of {self.name}")

    def class_lines(self, cls):
        bases = [self.base_name(base) for base in cls.__bases__ if base is not object]
        lines = [f"@{marker}" for marker in class_markers(cls)]
        lines.append(f"class {cls.__name__}({', '.join(bases)}):" if bases else f"class {cls.__name__}:")
        doc = docstring_body(cls)
        members = [quoted(doc, "    ")] if doc else []
        members += [f"    {name}: {annotation}" for name, annotation in vars(cls).get("__annotations__", {}).items()]
        owner = qualified_name(cls)
        if getattr(cls, "__text_signature__", None):
            members += self.function_lines("__new__", cls, f"{owner}.__new__", "    ", returns="Self", first="cls")
        # A native `__init__` (a slot, without a text signature) takes any arguments.
        if isinstance(vars(cls).get("__init__"), types.WrapperDescriptorType):
            members.append("    def __init__(self, *args: object, **kwargs: object) -> None: ...")
        for name, member in vars(cls).items():
            if name not in CLASS_INTERNALS:
                members += self.member_lines(cls, name, member, f"{owner}.{name}")
        return lines + (members or ["    ..."])

    def member_lines(self, cls, name, member, key):
        if name == "__hash__" and member is None:
            return ["    __hash__: ClassVar[None]  # type: ignore[assignment]"]
        if isinstance(member, types.ClassMethodDescriptorType):
            return self.function_lines(name, getattr(cls, name), key, "    ", first="cls", decorator="classmethod")
        if isinstance(member, staticmethod):
            return self.function_lines(name, member.__func__, key, "    ", decorator="staticmethod")
        if isinstance(member, METHOD_KINDS):
            return self.function_lines(name, member, key, "    ")
        if isinstance(member, ATTRIBUTE_KINDS):
            return [f"    {name}: {self.type_text(self.typed.get(key, UNTYPED)[1], key)}"]
        if name == "__text_signature__":
            return []
        kind = cls.__name__ if isinstance(member, cls) else "Any"
        return [f"    {name}: ClassVar[{kind}]"]


def class_markers(cls):
    if not cls.__flags__ & SUBCLASSABLE:
        return ["final"]
    return ["disjoint_base"] if own_layout(cls) else []


def own_layout(cls):
    """Whether instances of the class are laid out unlike those of its base: a `__dict__` or
    `__weakref__` slot added alone does not count."""
    base = cls.__base__
    if cls.__itemsize__ or base.__itemsize__:
        return cls.__basicsize__ != base.__basicsize__ or cls.__itemsize__ != base.__itemsize__
    size = cls.__basicsize__
    pointer = struct.calcsize("P")
    if not base.__weakrefoffset__ and cls.__weakrefoffset__ + pointer == size:
        size -= pointer
    if not base.__dictoffset__ and cls.__dictoffset__ + pointer == size:
        size -= pointer
    return size != base.__basicsize__


def stub_path(output, name, package_names):
    parts = name.split(".")
    if name in package_names:
        return output.joinpath(*parts, "__init__.pyi")
    return output.joinpath(*parts[:-1], parts[-1] + ".pyi")


def class_homes(modules):
    """Each class of the module tree with the module its stub is written in: the first that holds it."""
    homes = {}
    for name, module in modules:
        for value in vars(module).values():
            if isinstance(value, type):
                homes.setdefault(value, name)
    return homes


def write_stubs(extension, output):
    top = load_extension(extension)
    modules = native_modules(top)
    names = [name for name, _ in modules]
    package_names = {name for name in names if any(other.startswith(name + ".") for other in names)}
    homes = class_homes(modules)
    classes = {qualified_name(cls): cls for cls in homes}
    typed = top._typed_signatures()
    written = set()
    for name, module in modules:
        children = {sys.modules.get(other) for other in names if other.rpartition(".")[0] == name}
        path = stub_path(output, name, package_names)
        path.parent.mkdir(parents=True, exist_ok=True)
        text = ModuleWriter(name, module, homes, classes, typed, children).text()
        if not path.exists() or path.read_text() != text:
            path.write_text(text)
        written.add(path)
    for stale in set(output.rglob("*.pyi")) - written:
        stale.unlink()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.rstrip().rpartition("\n")[2])
    write_stubs(pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]))
