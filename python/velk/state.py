"""Offline card state from the native submodule `velk._velk.state`: `VelkState`, a hydrated card bundle opened
without a registry or network; `CardEnvelope`, the view of one complete card envelope; `HydratedArtifact`, one
verified local artifact."""

from velk._velk.state import CardEnvelope, HydratedArtifact, VelkState

__all__ = ["VelkState", "CardEnvelope", "HydratedArtifact"]
