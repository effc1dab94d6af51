"""`python -m velk`: the command line run in this interpreter (the installed
`velk` command is the native executable)."""

import sys

__all__ = ["main"]


def main() -> None:
    from velk._velk import run_velk_cli

    sys.exit(run_velk_cli())
