"""Plans the example workspace as `velk plan` does: checks every card and
prints the order they would be registered in, without a server."""

import pathlib
import sys

from velk._velk import run_velk_cli

workspace = pathlib.Path(__file__).resolve().parents[1] / "workspace"
sys.argv = ["velk", "plan", str(workspace)]
sys.exit(run_velk_cli())
