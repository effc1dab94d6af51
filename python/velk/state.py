"""Offline card state: `CardEnvelope`, the view of one complete card envelope, from the native submodule
`velk._velk.state`."""

from velk._velk.state import CardEnvelope

__all__ = ["CardEnvelope"]
