"""Reading the caller's OpenTelemetry span imports nothing: a program that has not imported
`opentelemetry.trace` has no current span, and importing velk or making a blocking call must not import it."""

import subprocess
import sys
import textwrap

# A stand-in `opentelemetry` package, first on sys.path: an import of it, which the real package would
# hide where it is installed, shows in sys.modules. Its current span is a valid one.
FAKE_TRACE = '''
class _TraceState:
    def to_header(self):
        return "vendor=fake"

class _Context:
    is_valid = True
    trace_id = 0x0AF7651916CD43DD8448EB211C80319C
    span_id = 0x00F067AA0BA902B7
    trace_flags = 1
    trace_state = _TraceState()

class _Span:
    def get_span_context(self):
        return _Context()

def get_current_span():
    return _Span()
'''

SCRIPT = """
import sys
sys.path[:0] = [sys.argv[1], sys.argv[2]]
import velk
from velk.agent import Agent, MockProvider
from velk.prompt import Prompt
agent = Agent(prompt=Prompt("Be brief.", "mock-model", provider="mock"), mock_provider=MockProvider(["done"]))
print(agent.run("hi").output)
sys.argv = ["velk", "--help"]
velk._velk.run_velk_cli()
import _velk_convert_probe as probe
print(probe.trace_seen_in_blocking_call())
print(sorted(name for name in sys.modules if name.startswith("opentelemetry")))
import opentelemetry.trace
print(probe.trace_seen_in_blocking_call()[0])
"""


def test_no_opentelemetry_import_until_the_program_makes_it_and_then_its_span_is_read(tmp_path, probe_dir):
    package = tmp_path / "opentelemetry"
    package.mkdir()
    (package / "__init__.py").write_text("")
    (package / "trace.py").write_text(FAKE_TRACE)
    done = subprocess.run([sys.executable, "-c", textwrap.dedent(SCRIPT), str(tmp_path), str(probe_dir)],
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[0] == "done"
    assert lines[-3:] == [
        "(None, None)",
        "[]",
        "('0af7651916cd43dd8448eb211c80319c', '00f067aa0ba902b7', 1, 'vendor=fake')",
    ]
