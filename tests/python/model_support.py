"""Helpers the model interface tests share: running a snippet in a fresh
interpreter where some modules cannot be imported."""

import json
import os
import pathlib
import subprocess
import sys
import textwrap


def run_without(modules, code):
    """Runs `code` in a new interpreter in which each of `modules` fails to
    import, and returns what it printed as JSON on its last line."""
    blocked = "".join(f"sys.modules[{name!r}] = None\n" for name in modules)
    script = "import sys\n" + blocked + textwrap.dedent(code)
    environment = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    completed = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120,
                               env=environment, check=False)
    assert completed.returncode == 0, completed.stderr
    return json.loads(completed.stdout.strip().splitlines()[-1])


def error_of(call):
    """The code, message and details of the VelkError `call` raises."""
    from velk._velk import VelkError

    try:
        call()
    except VelkError as error:
        return error.code, error.message, error.details
    raise AssertionError("no VelkError was raised")


def files_under(directory):
    return sorted(str(path.relative_to(directory)) for path in pathlib.Path(directory).rglob("*") if path.is_file())
