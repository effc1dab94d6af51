"""The compute metadata server's token of the machine's default service
account (served over plain HTTP, as the real one is): GET
/computeMetadata/v1/instance/service-accounts/default/token with the header
"Metadata-Flavor: Google" (403 without it). Each answer is a fresh token
("metadata-token-<n>") with "expires_in" 3599."""

import json

issued = 0


async def default_token(request):
    headers = {name.lower(): value for name, value in request["headers"]}
    if headers.get("metadata-flavor") != "Google":
        return {"status": 403, "body": "Missing required header: Metadata-Flavor"}
    global issued
    issued += 1
    reply = {"access_token": f"metadata-token-{issued}", "expires_in": 3599, "token_type": "Bearer"}
    return {"status": 200, "headers": [["content-type", "application/json"]], "body": json.dumps(reply)}


ROUTES = {
    "GET /computeMetadata/v1/instance/service-accounts/default/token": default_token,
}
