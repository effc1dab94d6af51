"""The typed surface as users meet it: mypy --strict and basedpyright, each a separate process, find no error in
the examples, the README's Python blocks and a module that uses every public class of the package, and both
report the one type error planted in a copy of that module, so the check can fail."""

import ast
import concurrent.futures
import fcntl
import importlib
import importlib.util
import inspect
import json
import os
import pathlib
import pkgutil
import re
import subprocess
import sys

import pytest

import velk

ROOT = pathlib.Path(__file__).resolve().parents[2]
TYPING = ROOT / "tests" / "typing"
USES_EVERY_CLASS = TYPING / "uses_every_class.py"
EXAMPLES = sorted((ROOT / "examples" / "python").glob("*.py"))

# Appended to a copy of uses_every_class.py: `output` is typed str.
PLANTED = "\n\ndef planted_error(run: AgentRun) -> int:\n    count: int = run.output\n    return count\n"
PLANTED_TEXT = "    count: int = run.output"


def _readme_blocks():
    # Each ```python block of the README is a whole program (the same text as a file of examples/python,
    # test_readme_examples.py holds them equal), so it is checked as it stands, with no imports added.
    return re.findall(r"^```python\n(.*?)^```", (ROOT / "README.md").read_text(), re.MULTILINE | re.DOTALL)


def _public_modules():
    """python/velk and its modules and subpackages, without the private ones (a name with a leading `_`)."""
    yield velk
    for found in pkgutil.walk_packages(velk.__path__, "velk."):
        if not any(part.startswith("_") for part in found.name.split(".")):
            yield importlib.import_module(found.name)


def _public_classes():
    return {value for module in _public_modules() for name in module.__all__
            if not name.startswith("_") and inspect.isclass(value := getattr(module, name))}


def _qualified(classes):
    return sorted(f"{cls.__module__}.{cls.__qualname__}" for cls in classes)


def _classes_named_by(source):
    """The classes of velk that a module imports, each of them also used beyond its import."""
    tree = ast.parse(source)
    used = {node.id for node in ast.walk(tree) if isinstance(node, ast.Name)}
    classes = set()
    for node in tree.body:
        if isinstance(node, ast.ImportFrom) and node.module.partition(".")[0] == "velk":
            module = importlib.import_module(node.module)
            for alias in node.names:
                value = getattr(module, alias.name)
                if inspect.isclass(value):
                    assert (alias.asname or alias.name) in used, f"{alias.name} is imported and never used"
                    classes.add(value)
    return classes


def _mypy(files, work):
    work.mkdir(exist_ok=True)
    done = subprocess.run(
        [sys.executable, "-m", "mypy", "--strict", "--config-file", str(TYPING / "mypy.ini"), "--no-incremental",
         "--cache-dir", str(work / ".mypy_cache"), "--show-absolute-path", *map(str, files)],
        capture_output=True, text=True, timeout=300, cwd=work)
    errors = {}
    for line in done.stdout.splitlines():
        if found := re.match(r"(.+?):(\d+): error: (.*)", line):
            errors.setdefault(str(pathlib.Path(found[1]).resolve()), []).append((int(found[2]), found[3]))
    return done, errors


def _basedpyright(files, work):
    work.mkdir(exist_ok=True)
    done = subprocess.run(
        [sys.executable, "-m", "basedpyright", "-p", str(TYPING / "pyrightconfig.json"), "--pythonpath",
         sys.executable, "--outputjson", *map(str, files)],
        capture_output=True, text=True, timeout=300, cwd=work)
    errors = {}
    for diagnostic in json.loads(done.stdout)["generalDiagnostics"]:
        if diagnostic["severity"] == "error":
            errors.setdefault(str(pathlib.Path(diagnostic["file"]).resolve()), []).append(
                (diagnostic["range"]["start"]["line"] + 1, diagnostic["message"]))
    return done, errors


CHECKERS = {"mypy": _mypy, "basedpyright": _basedpyright}
POSITIVE_INPUTS = ([f"examples/python/{path.name}" for path in EXAMPLES]
                   + [f"README block {number}" for number in range(len(_readme_blocks()))]
                   + ["tests/typing/uses_every_class.py"])


def _check_everything(work):
    """Writes the inputs into `work` and runs each checker over the positive inputs and over the planted copy."""
    files = {f"examples/python/{path.name}": str(path.resolve()) for path in EXAMPLES}
    for number, block in enumerate(_readme_blocks()):
        extracted = work / f"readme_block_{number}.py"
        extracted.write_text(block)
        files[f"README block {number}"] = str(extracted.resolve())
    files["tests/typing/uses_every_class.py"] = str(USES_EVERY_CLASS.resolve())
    planted = work / "uses_every_class_planted.py"
    planted.write_text(USES_EVERY_CLASS.read_text() + PLANTED)
    inputs = {"positive": list(files.values()), "planted": [str(planted.resolve())]}
    # The four runs side by side: each is one process, mostly waiting on its own imports.
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        started = {f"{name} {kind}": pool.submit(check, checked, work / f"{name}-{kind}")
                   for name, check in CHECKERS.items() for kind, checked in inputs.items()}
    runs = {}
    for run, future in started.items():
        done, errors = future.result()
        runs[run] = {"returncode": done.returncode, "output": done.stdout + done.stderr, "errors": errors}
    return {"files": files, "planted": str(planted.resolve()),
            "planted_line": planted.read_text().splitlines().index(PLANTED_TEXT) + 1, "runs": runs}


@pytest.fixture(scope="module")
def checked(tmp_path_factory):
    """The checkers' reports, made once per session: under pytest-xdist the first worker to ask runs them and
    the others read what it wrote beside their own temporary folders."""
    if "PYTEST_XDIST_WORKER" not in os.environ:
        return _check_everything(tmp_path_factory.mktemp("typed_surface"))
    shared = tmp_path_factory.getbasetemp().parent / "typed_surface"
    shared.mkdir(exist_ok=True)
    with open(shared / "lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        reports = shared / "reports.json"
        if not reports.exists():
            reports.write_text(json.dumps(_check_everything(shared)))
        return json.loads(reports.read_text())


@pytest.mark.parametrize("checker", CHECKERS)
def test_the_checker_passes_the_positive_inputs(checked, checker):
    run = checked["runs"][f"{checker} positive"]
    assert (run["returncode"], run["errors"]) == (0, {}), run["output"]


@pytest.mark.parametrize("checker", CHECKERS)
@pytest.mark.parametrize("name", POSITIVE_INPUTS)
def test_the_checker_finds_no_error_in(checked, checker, name):
    assert checked["runs"][f"{checker} positive"]["errors"].get(checked["files"][name], []) == []


@pytest.mark.parametrize("checker", CHECKERS)
def test_the_checker_reports_the_planted_error_on_its_line(checked, checker):
    run = checked["runs"][f"{checker} planted"]
    assert run["returncode"] == 1, run["output"]
    assert [line for line, _ in run["errors"][checked["planted"]]] == [checked["planted_line"]], run["output"]


def test_the_typed_module_uses_every_public_class():
    named = _classes_named_by(USES_EVERY_CLASS.read_text())
    public = _public_classes()
    assert (_qualified(public - named), _qualified(named - public)) == ([], [])


def test_the_typed_module_imports_and_its_offline_parts_run():
    spec = importlib.util.spec_from_file_location("uses_every_class", USES_EVERY_CLASS)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    assert module.offline_answer("Will it rain?") == "It is sunny."
    assert module.offline_views() == ["mock-model", "openai"]
