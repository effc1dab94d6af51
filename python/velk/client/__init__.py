"""The platform client: `VelkClient`, from the native submodule `velk._velk.client`.

`VelkClient.http_auth` hands Python HTTP code an authentication object bound to the client
(`velk.client._http_auth`).
"""

from velk._velk.client import VelkClient

__all__ = ["VelkClient"]
