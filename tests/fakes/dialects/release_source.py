"""A code-hosting service's release downloads: files the test puts and then
serves, the release listing among them."""

import base64

FILES = {}


def _name(request, prefix):
    return request["target"].split("?", 1)[0][len(prefix):]


async def put_file(request):
    FILES[_name(request, "/release-files/")] = base64.b64decode(request["body_b64"])
    return {"status": 204}


async def get_file(request):
    data = FILES.get(_name(request, "/release-files/"))
    if data is None:
        return {"status": 404, "body": "no such release file"}
    return {"status": 200, "headers": [["content-type", "application/octet-stream"]], "body_hex": data.hex()}


async def redirect(request):
    host = next(value for name, value in request["headers"] if name.lower() == "host")
    location = f"http://{host}/release-files/{_name(request, '/release-redirect/')}"
    return {"status": 302, "headers": [["location", location]]}


ROUTES = {
    "PUT /release-files/*": put_file,
    "GET /release-files/*": get_file,
    "GET /release-redirect/*": redirect,
}
