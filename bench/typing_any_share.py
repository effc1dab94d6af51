"""The share of Any among the expressions of a user's script, velk against the openai SDK.

Both scripts in bench/typing_any_share/ have the same shape, written as a user writes them: velk's over prompts,
an agent, cards through the client, a gandrel query and a hydrated state (README.md, docs/python.md); openai's
over a client, messages, a chat completion, the models, a structured output and a stream. mypy --strict types each
one (`--any-exprs-report`) against the installed packages; the figure is each side's Any expressions over all
its expressions, and the difference in points (the aim: velk at most 5 points above openai).
Run: .venv/bin/python bench/typing_any_share.py
"""

import pathlib
import re
import subprocess
import sys
import tempfile

SCRIPTS = pathlib.Path(__file__).resolve().parent / "typing_any_share"
SIDES = {"velk": SCRIPTS / "velk_user_script.py", "openai": SCRIPTS / "openai_user_script.py"}


def any_expressions(script, report):
    """(Any expressions, all expressions) of one script, as mypy --strict counts them."""
    done = subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental", "--cache-dir",
                           str(report / ".mypy_cache"), "--any-exprs-report", str(report), str(script)],
                          capture_output=True, text=True, cwd=report)
    if done.returncode != 0:
        raise SystemExit(f"mypy failed on {script.name}:\n{done.stdout}{done.stderr}")
    total = re.search(r"^\s*Total\s+(\d+)\s+(\d+)", (report / "any-exprs.txt").read_text(), re.MULTILINE)
    return int(total[1]), int(total[2])


def main():
    shares = {}
    with tempfile.TemporaryDirectory() as folder:
        for side, script in SIDES.items():
            report = pathlib.Path(folder) / side
            report.mkdir()
            anys, expressions = any_expressions(script, report)
            shares[side] = 100 * anys / expressions
            print(f"{side}: {anys} Any expressions / {expressions} expressions = {shares[side]:.1f}%")
    print(f"velk - openai: {shares['velk'] - shares['openai']:+.1f} points (aim: at most +5)")


if __name__ == "__main__":
    main()
