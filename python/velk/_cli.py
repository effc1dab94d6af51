"""Console entry of the `velk` command."""

import sys


def main() -> None:
    from velk._velk import run_velk_cli

    sys.exit(run_velk_cli())
