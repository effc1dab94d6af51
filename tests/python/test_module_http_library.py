"""The module opens libcurl on its first request, not at import: each check runs
in an interpreter of its own and reads what that process has mapped."""

import subprocess
import sys

MAPS_LIBCURL = "import pathlib; print('libcurl' in pathlib.Path('/proc/self/maps').read_text())"


def _maps_libcurl_after(code, *args):
    done = subprocess.run([sys.executable, "-c", code + "\n" + MAPS_LIBCURL, *args],
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    return done.stdout.splitlines()[-1]


def test_importing_the_module_maps_no_libcurl():
    assert _maps_libcurl_after("import velk, velk._velk.agent") == "False"


def test_the_first_request_maps_libcurl(fake_peer):
    peer = fake_peer(dialect="model_providers", plain=True, max_lifetime=120)
    run_once = (
        "import sys\n"
        "from velk._velk.agent import Agent\n"
        "from velk.prompt import Prompt\n"
        "agent = Agent(prompt=Prompt.openai_chat('gpt-4o'), provider_base_url=sys.argv[1], provider_api_key='sk-loop')\n"
        "assert agent.run('hello').output == 'echo: hello'"
    )
    assert _maps_libcurl_after(run_once, peer.origin + "/v1") == "True"
