"""Route tables of the loopback peers, one module per API dialect."""

import importlib


def load(name):
    return importlib.import_module(f"dialects.{name}").ROUTES
