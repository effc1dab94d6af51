"""`python -m velk`: the `velk` command line."""

from velk._cli import main

main()
