"""Route tables of the loopback peers, one module per API dialect."""

import importlib


def load(names):
    """The routes of one dialect, or of several joined by "+" (a later
    dialect's route wins over an earlier one's)."""
    routes = {}
    for name in names.split("+"):
        routes.update(importlib.import_module(f"dialects.{name}").ROUTES)
    return routes
