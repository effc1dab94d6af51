"""Google's OAuth 2.0 token endpoint, JWT-bearer grant (RFC 7523) only:
POST /token with a form body holding grant_type and assertion.

The assertion is checked with PyJWT (RS256 over the public half of the test
service account's key, tests/data/google_auth) and for the layout Google's
token endpoint expects: the header {"typ":"JWT","alg":"RS256"} in that order,
the claims iss, scope, aud, iat, exp in that order, aud the endpoint's own
URL, the cloud-platform scope, exp one hour after iat and iat close to now. A
grant that passes gets a fresh token ("ya29.fake-<n>") with "expires_in" 3599;
one that fails gets 400 with the reason in "error_description"."""

import base64
import json
import os
import time
import urllib.parse

import jwt

KEY_FILE = os.path.join(os.path.dirname(__file__), "..", "..", "data", "google_auth", "service_account_public.pem")
SCOPE = "https://www.googleapis.com/auth/cloud-platform"
GRANT_TYPE = "urn:ietf:params:oauth:grant-type:jwt-bearer"
AUDIENCE = "https://oauth2.googleapis.com/token"

issued = 0


def refused(reason):
    body = json.dumps({"error": "invalid_grant", "error_description": reason})
    return {"status": 400, "headers": [["content-type", "application/json"]], "body": body}


def segment(text):
    """One base64url segment, which must carry no padding."""
    if "=" in text:
        raise ValueError("padded segment")
    return base64.urlsafe_b64decode(text + "=" * (-len(text) % 4))


def members(text):
    """An object's members as [name, value] pairs, in their order."""
    return json.loads(text, object_pairs_hook=lambda pairs: [list(pair) for pair in pairs])


def layout_fault(assertion):
    header_text, claims_text, _ = assertion.split(".")
    header = members(segment(header_text))
    claims = members(segment(claims_text))
    if header != [["typ", "JWT"], ["alg", "RS256"]]:
        return "header is " + json.dumps(header)
    if [name for name, _ in claims] != ["iss", "scope", "aud", "iat", "exp"]:
        return "claims are " + json.dumps(claims)
    return None


async def token(request):
    headers = {name.lower(): value for name, value in request["headers"]}
    if headers.get("content-type") != "application/x-www-form-urlencoded":
        return refused("content-type " + headers.get("content-type", "missing"))
    body = base64.b64decode(request["body_b64"]).decode("ascii")
    form = urllib.parse.parse_qsl(body, keep_blank_values=True, strict_parsing=True)
    if [name for name, _ in form] != ["grant_type", "assertion"]:
        return refused("form is " + body)
    fields = dict(form)
    if fields["grant_type"] != GRANT_TYPE:
        return refused("grant_type " + fields["grant_type"])
    assertion = fields["assertion"]
    try:
        fault = layout_fault(assertion)
        if fault:
            return refused(fault)
        with open(KEY_FILE, "rb") as key_file:
            public_key = key_file.read()
        claims = jwt.decode(assertion, public_key, algorithms=["RS256"], audience=AUDIENCE,
                            options={"require": ["iss", "aud", "iat", "exp"]})
    except (ValueError, jwt.PyJWTError) as error:
        return refused(f"{type(error).__name__}: {error}")
    if claims["scope"] != SCOPE:
        return refused("scope " + claims["scope"])
    if claims["exp"] - claims["iat"] != 3600 or abs(claims["iat"] - time.time()) > 60:
        return refused(f"iat {claims['iat']} exp {claims['exp']}")
    global issued
    issued += 1
    reply = {"access_token": f"ya29.fake-{issued}", "expires_in": 3599, "token_type": "Bearer", "scope": SCOPE}
    return {"status": 200, "headers": [["content-type", "application/json"]], "body": json.dumps(reply)}


ROUTES = {
    "POST /token": token,
}
