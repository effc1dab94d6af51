"""`HttpAuth`: authenticates `httpx` (or `httpx2`) requests as a `VelkClient`.

Each request asks the client for its access token, so caching and renewal stay in the
native client; the token travels in the platform's own header.
"""

try:
    import httpx as _httpx
except ImportError:
    try:
        import httpx2 as _httpx
    except ImportError as missing:
        raise ImportError(
            "VelkClient.http_auth needs httpx: install the `gateway` extra (pip install 'velk[gateway]')"
        ) from missing

__all__ = ["HttpAuth", "ACCESS_TOKEN_HEADER"]

ACCESS_TOKEN_HEADER = "x-velk-access-token"


class HttpAuth(_httpx.Auth):
    """Sets `x-velk-access-token: Bearer <token>` on every request, the token being the
    client's current one."""

    def __init__(self, client):
        self.client = client

    def auth_flow(self, request):
        request.headers[ACCESS_TOKEN_HEADER] = f"Bearer {self.client.access_token()}"
        yield request

    def __repr__(self):
        return f"HttpAuth(server_url={self.client.server_url!r})"
