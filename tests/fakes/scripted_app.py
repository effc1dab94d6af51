"""The ASGI application of a loopback peer: scripted replies, dialect routes,
and a record of every request."""

import asyncio
import base64
import collections


class ScriptedApp:
    def __init__(self, routes):
        self.routes = routes
        self.scripts = collections.defaultdict(collections.deque)
        self.requests = []

    def reset(self):
        self.scripts.clear()
        self.requests.clear()

    def script(self, route, replies):
        self.scripts[route].extend(replies)

    def _handler(self, method, path):
        key = f"{method} {path}"
        if key in self.routes:
            return self.routes[key]
        for pattern, handler in self.routes.items():
            if pattern.endswith("*") and key.startswith(pattern[:-1]):
                return handler
        return None

    async def __call__(self, scope, receive, send):
        if scope["type"] == "lifespan":
            while True:
                message = await receive()
                if message["type"] == "lifespan.startup":
                    await send({"type": "lifespan.startup.complete"})
                elif message["type"] == "lifespan.shutdown":
                    await send({"type": "lifespan.shutdown.complete"})
                    return
        body = bytearray()
        while True:
            message = await receive()
            body.extend(message.get("body", b""))
            if not message.get("more_body"):
                break
        target = scope["raw_path"].decode("latin-1")
        if scope.get("query_string"):
            target += "?" + scope["query_string"].decode("latin-1")
        request = {
            "method": scope["method"],
            "target": target,
            "http_version": scope["http_version"],
            "client_port": scope["client"][1] if scope.get("client") else None,
            "headers": [[name.decode("latin-1"), value.decode("latin-1")] for name, value in scope["headers"]],
            "body_b64": base64.b64encode(bytes(body)).decode("ascii"),
        }
        self.requests.append(request)
        route = f"{scope['method']} {scope['path']}"
        queue = self.scripts.get(route)
        if queue:
            reply = queue.popleft()
        else:
            handler = self._handler(scope["method"], scope["path"])
            reply = await handler(request) if handler else {"status": 404, "body": "no route " + route}
        await play(reply, send, receive)


def reply_body(reply):
    if "body_hex" in reply:
        return bytes.fromhex(reply["body_hex"])
    if "body_size" in reply:
        return b"x" * reply["body_size"]
    body = reply.get("body", "")
    return body if isinstance(body, bytes) else body.encode("utf-8")


async def play(reply, send, receive):
    """Sends one scripted reply, faults included."""
    if reply.get("delay"):
        await asyncio.sleep(reply["delay"])
    headers = [(name.encode("latin-1"), value.encode("latin-1")) for name, value in reply.get("headers", [])]
    start = {"type": "http.response.start", "status": reply.get("status", 200), "headers": headers}
    if "endless" in reply:
        # A body with no end: pieces of "x" until the client goes away.
        await send(start)
        left = asyncio.ensure_future(receive())  # the request is read: what comes next is the disconnect
        piece = b"x" * reply["endless"]["size"]
        while not left.done():
            await asyncio.sleep(reply["endless"].get("delay", 0))
            await send({"type": "http.response.body", "body": piece, "more_body": True})
        return
    if "chunks" in reply:
        await send(start)
        for chunk in reply["chunks"]:
            if chunk.get("delay"):
                await asyncio.sleep(chunk["delay"])
            data = chunk["data"] if isinstance(chunk["data"], bytes) else chunk["data"].encode("utf-8")
            await send({"type": "http.response.body", "body": data, "more_body": True})
        await send({"type": "http.response.body", "body": b"", "more_body": False})
        return
    body = reply_body(reply)
    start["headers"].append((b"content-length", str(len(body)).encode("ascii")))
    await send(start)
    if "close_after" in reply:
        # The head promised the whole body; the stream ends short (the server
        # drops an HTTP/1.1 connection, and ends an HTTP/2 stream early).
        await send({"type": "http.response.body", "body": body[: reply["close_after"]], "more_body": False})
        return
    await send({"type": "http.response.body", "body": body, "more_body": False})
