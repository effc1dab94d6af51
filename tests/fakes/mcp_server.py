"""The platform's MCP endpoint for the MCP client's and proxy's tests: the `mcp`
SDK's streamable-HTTP server at /mcp behind the platform's access-token check,
beside the platform's token endpoint (the `platform_auth` dialect's, for API-key
exchanges). See README.md beside this file."""
import argparse
import asyncio
import json
import os
import socket
import sys
import uuid
from base64 import b64encode

import anyio

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from dialects import platform_auth  # noqa: E402


class Platform:
    """What the test sets and reads over the control channel."""

    def __init__(self):
        self.issued = set()  # the access tokens the token endpoint issued
        self.revoked = set()  # those the test has revoked since
        self.requests = []  # method, headers and body of each /mcp request
        self.cancelled = []  # the tool calls ended by their client
        self.sessions = None  # the live session ids, once the test has the platform keep sessions


def build_mcp(platform):
    from mcp.server.mcpserver import MCPServer

    server = MCPServer("velk-platform-test", instructions="Velk platform tools for tests")

    @server.tool()
    async def echo(text: str) -> str:
        """Answers the text it was given."""
        return "echo: " + text

    @server.tool()
    async def slow(label: str, seconds: float) -> str:
        """Answers after the given time, unless its call is cancelled first."""
        try:
            await anyio.sleep(seconds)
        except anyio.get_cancelled_exc_class():
            platform.cancelled.append(label)
            raise
        return "slept " + label

    return server


class TokenCheckedApp:
    """/auth/token goes to the platform's token endpoint; /mcp needs
    "x-velk-access-token: Bearer <token>" with a token that endpoint issued
    and the test has not revoked, else a 401 problem without a challenge, as
    the platform answers a refused token."""

    def __init__(self, platform, mcp_app):
        self.platform = platform
        self.mcp_app = mcp_app

    async def __call__(self, scope, receive, send):
        if scope["type"] != "http":
            await self.mcp_app(scope, receive, send)
            return
        headers = [[name.decode("latin-1"), value.decode("latin-1")] for name, value in scope["headers"]]
        if scope["path"] == "/auth/token":
            await self.token(scope, receive, send, headers)
            return
        body = await read_body(receive)
        self.platform.requests.append(
            {"method": scope["method"], "path": scope["path"], "headers": headers, "body": body.decode("utf-8", "replace")}
        )
        token = dict((name.lower(), value) for name, value in headers).get("x-velk-access-token", "")
        bearer = token.removeprefix("Bearer ")
        if not token.startswith("Bearer ") or bearer not in self.platform.issued or bearer in self.platform.revoked:
            problem = {"type": "about:blank", "title": "Unauthorized", "status": 401, "code": "VELK_AUTH_401_UNAUTHENTICATED",
                       "detail": "access token refused"}
            await reply(send, 401, "application/problem+json", json.dumps(problem).encode())
            return
        if self.platform.sessions is None:
            await self.mcp_app(scope, replay(body, receive), send)
        else:
            await self.in_session(scope, replay(body, receive), send)

    async def in_session(self, scope, receive, send):
        """The SDK answers requests of the newest protocol version without
        sessions; a platform that keeps them gives one to each request that
        opens it, and hands a request of a live session to the SDK without
        its id. A request of a session the platform dropped goes to the SDK's
        session manager as a request of the 2025 wire, which answers it as it
        answers every unknown session: 404 with a JSON-RPC error answer
        "Session not found"."""
        session = header_of(scope, b"mcp-session-id")
        if session is None:
            opened = uuid.uuid4().hex

            async def send_with_session(message):
                if message["type"] == "http.response.start" and message["status"] < 400:
                    self.platform.sessions.add(opened)
                    message = dict(message, headers=list(message["headers"]) + [(b"mcp-session-id", opened.encode())])
                await send(message)

            await self.mcp_app(scope, receive, send_with_session)
        elif session not in self.platform.sessions:
            await self.mcp_app(without_header(scope, b"mcp-protocol-version"), receive, send)
        elif scope["method"] == "DELETE":
            self.platform.sessions.discard(session)
            await reply(send, 200, "application/json", b"")
        else:
            await self.mcp_app(without_header(scope, b"mcp-session-id"), receive, send)

    async def token(self, scope, receive, send, headers):
        body = await read_body(receive)
        answer = await platform_auth.token({"headers": headers, "body_b64": b64encode(body).decode()})
        content_type = dict(answer.get("headers", [])).get("content-type", "application/json")
        if answer.get("status", 200) == 200:
            self.platform.issued.add(json.loads(answer["body"])["access_token"])
        await reply(send, answer.get("status", 200), content_type, answer.get("body", "").encode())


async def read_body(receive):
    body = b""
    while True:
        message = await receive()
        body += message.get("body", b"")
        if not message.get("more_body"):
            return body


def replay(body, receive):
    """The request's body once more, then the connection's own events."""
    sent = False

    async def receive_again():
        nonlocal sent
        if not sent:
            sent = True
            return {"type": "http.request", "body": body, "more_body": False}
        return await receive()

    return receive_again


def header_of(scope, name):
    return next((value.decode("latin-1") for key, value in scope["headers"] if key.lower() == name), None)


def without_header(scope, name):
    return dict(scope, headers=[(key, value) for key, value in scope["headers"] if key.lower() != name])


async def reply(send, status, content_type, body):
    await send({"type": "http.response.start", "status": status,
                "headers": [(b"content-type", content_type.encode()), (b"content-length", str(len(body)).encode())]})
    await send({"type": "http.response.body", "body": body})


async def read_commands(platform, stop):
    loop = asyncio.get_running_loop()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
    while True:
        line = await reader.readline()
        if not line:
            break
        command = json.loads(line)
        if command["op"] == "revoke":
            platform.revoked |= platform.issued
            answer = {"revoked": sorted(platform.revoked)}
        elif command["op"] == "requests":
            answer = {"requests": platform.requests}
        elif command["op"] == "cancelled":
            answer = {"cancelled": platform.cancelled}
        elif command["op"] == "keep-sessions":
            platform.sessions = set()
            answer = {"ok": True}
        elif command["op"] == "drop-sessions":
            answer = {"dropped": sorted(platform.sessions)}
            platform.sessions.clear()
        elif command["op"] == "reset":
            platform.requests.clear()
            answer = {"ok": True}
        else:
            answer = {"error": "unknown op " + command["op"]}
        sys.stdout.write(json.dumps(answer) + "\n")
        sys.stdout.flush()
    stop.set()


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0, help="0 for an ephemeral port")
    parser.add_argument("--max-lifetime", type=float, default=600.0)
    args = parser.parse_args()

    from hypercorn.asyncio import serve
    from hypercorn.config import Config

    platform = Platform()
    mcp = build_mcp(platform)
    starlette_app = mcp.streamable_http_app()
    app = TokenCheckedApp(platform, starlette_app)

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", args.port))
    listener.listen(512)
    listener.set_inheritable(True)
    config = Config()
    config.bind = [f"fd://{listener.fileno()}"]
    config.accesslog = None
    config.errorlog = None
    config.graceful_timeout = 0.5

    stop = asyncio.Event()
    asyncio.get_running_loop().call_later(args.max_lifetime, stop.set)
    server = asyncio.ensure_future(serve(app, config, shutdown_trigger=stop.wait))
    commands = asyncio.ensure_future(read_commands(platform, stop))
    sys.stdout.write(json.dumps({"port": listener.getsockname()[1]}) + "\n")
    sys.stdout.flush()
    await stop.wait()
    commands.cancel()
    await server


if __name__ == "__main__":
    asyncio.run(main())
