"""A small generic API for the HTTP client's own tests."""

import base64
import json


async def echo(request):
    """Answers what the request carried, as JSON."""
    body = {
        "method": request["method"],
        "target": request["target"],
        "http_version": request["http_version"],
        "headers": request["headers"],
        "body_b64": request["body_b64"],
    }
    return {"status": 200, "headers": [["content-type", "application/json"]], "body": json.dumps(body)}


async def small_json(request):
    return {"status": 200, "headers": [["content-type", "application/json"]], "body": '{"ok":true}'}


async def sized(request):
    size = int(request["target"].rsplit("/", 1)[1])
    return {"status": 200, "body_size": size}


async def upload(request):
    data = base64.b64decode(request["body_b64"])
    return {"status": 200, "body": json.dumps({"size": len(data)})}


ROUTES = {
    "POST /echo": echo,
    "PUT /echo": echo,
    "GET /echo": echo,
    "DELETE /echo": echo,
    "POST /json": small_json,
    "GET /json": small_json,
    "PUT /upload": upload,
    "POST /upload": upload,
    "GET /sized/*": sized,
}
