"""The platform client: `VelkClient`, from the native submodule `velk._velk.client`.

`VelkClient.http_auth` hands Python HTTP code an authentication object bound to the client
(`velk.client._http_auth`). `Principals` (from `velk._velk.auth`) and `OperatorConnections` (from
`velk._velk.operators`) administer a tenant's principals and operator connections as a client.
"""

from velk._velk.client import VelkClient

# The tenant administration handles acting as a client.
from velk._velk.auth import Principals
from velk._velk.operators import OperatorConnections

__all__ = ["VelkClient", "Principals", "OperatorConnections"]
