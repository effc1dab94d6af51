"""The card registry's registration and upload routes, over the store of
card_registry.py. Served as `card_registry+card_registry_uploads`.

POST /v1/cards registers the submitted cards (answering the same reply again
for a repeated Idempotency-Key): a card with artifacts is stored "pending"
with an upload plan entry per artifact, chosen by the path's first segment:
"multipart/..." a multipart upload and "azure/..." an Azure block blob
(parts and blocks of 5000 bytes), "local/..." the platform's local store,
anything else a single put. Single puts and multipart parts go to the S3
endpoint named by VELK_TEST_S3_ENDPOINT (moto, tests/fakes/moto_server.py)
through URLs presigned with boto3; POST /v1/cards/upload/<id>/part-url mints
a part's URL. Azure blocks go to this peer's Blob service routes under
/azure/<container>/<blob>, which check the SAS signature and follow the
service's Put Block and Put Block List forms; local uploads go to PUT
/v1/cards/upload/<id>/local with the platform's bearer. POST
/v1/cards/upload/<id>/complete finishes the upload by its protocol (S3's
CompleteMultipartUpload, or Put Block List of the reported block count),
reads the stored object back and checks its size and SHA-256 against the
declaration, and offers it to card_registry_downloads (objects in S3 by a GET
URL presigned for moto); POST /v1/cards/<uid>/complete makes a card whose uploads are
all complete "active".

POST /v1/cards/test/fault {"step", "reply"} makes the next request of a step
("part-url", "upload-complete", "card-complete", "local-put", "azure-put")
answer the reply instead; a local-put reply {"hold": seconds} instead holds
that upload that long and then stores it. GET /v1/cards/test/most-in-flight
answers {"most": n}, the most local uploads held at once."""

import base64
import collections
import datetime
import hashlib
import json
import os
import secrets
import asyncio
import uuid
from urllib.parse import parse_qsl, unquote, urlsplit
from xml.etree import ElementTree

from dialects import card_registry as registry
from dialects import card_registry_downloads as downloads

PART_SIZE = 5000
BLOCK_SIZE = 5000
BUCKET = "velk-artifacts"

_uploads = {}
_replies_by_key = {}
_faults = collections.defaultdict(collections.deque)
# Azure blobs: uncommitted blocks by id, and the committed bytes.
_blocks = collections.defaultdict(dict)
_blobs = {}
_sas_signatures = {}
_s3 = []
_held = {"now": 0, "most": 0}


def _s3_client():
    if not _s3:
        import boto3

        client = boto3.client("s3", endpoint_url=os.environ["VELK_TEST_S3_ENDPOINT"], region_name="us-east-1",
                              aws_access_key_id="testing", aws_secret_access_key="testing")
        client.create_bucket(Bucket=BUCKET)
        _s3.append(client)
    return _s3[0]


def _uuid7():
    millis = int(datetime.datetime.now(datetime.timezone.utc).timestamp() * 1000)
    value = (millis << 80) | (0x7 << 76) | (secrets.randbits(12) << 64) | (0b10 << 62) | secrets.randbits(62)
    return str(uuid.UUID(int=value))


def _header(request, name):
    values = [value for key, value in request["headers"] if key.lower() == name]
    return values[0] if values else None


def _body(request):
    return base64.b64decode(request["body_b64"])


def _fault(step):
    queue = _faults.get(step)
    return queue.popleft() if queue else None


def _now():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def _card_ref(card):
    metadata = card["metadata"]
    return {"kind": card["kind"], "name": metadata["name"], "version": metadata["version"],
            "space": metadata["space"], "uid": metadata["uid"]}


def _outcome(stored):
    card = stored["card"]
    return {"card_ref": _card_ref(card), "spec_hash": card["metadata"]["spec_hash"],
            "artifact_hash": card["metadata"].get("artifact_hash"), "status": stored["status"],
            "outcome": "registered"}


def _plan(request, upload_id, relative_path):
    kind = relative_path.split("/")[0]
    key = f"{upload_id}/{relative_path}"
    if kind == "multipart":
        created = _s3_client().create_multipart_upload(Bucket=BUCKET, Key=key)
        _uploads[upload_id]["s3_upload_id"] = created["UploadId"]
        count = max(1, -(-_uploads[upload_id]["size"] // PART_SIZE))
        return {"protocol": "multipart", "data": {"part_count": count, "part_size_bytes": PART_SIZE,
                                                   "part_url_ttl_secs": 900, "required_headers": []}}
    if kind == "azure":
        signature = secrets.token_hex(8)
        _sas_signatures[key] = signature
        count = max(1, -(-_uploads[upload_id]["size"] // BLOCK_SIZE))
        sas_url = f"https://{_header(request, 'host')}/azure/artifacts/{key}?sv=2023-11-03&sr=b&sp=cw&sig={signature}"
        return {"protocol": "azure_block_blob", "data": {"sas_url": sas_url, "block_size_bytes": BLOCK_SIZE,
                                                          "block_count_planned": count}}
    if kind == "local":
        return {"protocol": "local_fs", "data": {"put_url": f"/v1/cards/upload/{upload_id}/local", "ttl_secs": 900}}
    url = _s3_client().generate_presigned_url(
        "put_object", Params={"Bucket": BUCKET, "Key": key, "ContentType": "application/octet-stream"},
        ExpiresIn=900)
    return {"protocol": "single_put", "data": {"put_url": url, "ttl_secs": 900,
                                               "required_headers": [{"name": "content-type",
                                                                     "value": "application/octet-stream"}]}}


def _register(request, submission):
    metadata = submission["metadata"]
    uid = _uuid7()
    version = metadata.get("version") or "0.1.0"
    # A scope ("2", "2.3") resolves to its first version.
    version += ".0" * (2 - version.count(".")) if version.replace(".", "").isdigit() else ""
    space = metadata.get("space") or "default"
    artifacts = submission.get("artifacts") or []
    registry._store(submission["kind"], space, metadata["name"], version, uid, submission.get("spec"), _now(),
                    _now(), [{key: artifact.get(key) for key in ("relative_path", "sha256", "size_bytes",
                                                                  "content_type")} for artifact in artifacts])
    stored = registry._cards[-1]
    if metadata.get("artifact_hash"):
        stored["card"]["metadata"]["artifact_hash"] = metadata["artifact_hash"]
    stored["status"] = "pending" if artifacts else "active"
    entries = []
    for artifact in artifacts:
        upload_id = "vku_" + _uuid7()
        _uploads[upload_id] = {"card_uid": uid, "relative_path": artifact["relative_path"],
                               "sha256": artifact["sha256"], "size": artifact["size_bytes"], "done": False,
                               "key": f"{upload_id}/{artifact['relative_path']}"}
        plan = _plan(request, upload_id, artifact["relative_path"])
        _uploads[upload_id]["protocol"] = plan["protocol"]
        entries.append({"relative_path": artifact["relative_path"], "upload_id": upload_id, "plan": plan})
    return stored, entries


async def register(request):
    if not registry._authorized(request):
        return registry._unauthorized()
    key = _header(request, "idempotency-key")
    if key in _replies_by_key:
        return _replies_by_key[key]
    submissions = json.loads(_body(request))["submissions"]
    outcomes, plans = [], []
    for submission in submissions:
        stored, entries = _register(request, submission)
        outcomes.append(_outcome(stored))
        if entries:
            plans.append({"card_ref": _card_ref(stored["card"]), "entries": entries})
    reply = registry._json_reply(200, {"root": outcomes[-1]["card_ref"], "outcomes": outcomes, "upload_plans": plans})
    _replies_by_key[key] = reply
    return reply


def _upload_of(request, suffix):
    path = urlsplit(request["target"]).path
    upload_id = unquote(path[len("/v1/cards/upload/"):-len(suffix)])
    return upload_id, _uploads.get(upload_id)


def _no_upload(upload_id):
    return registry._problem(404, "VELK_REGISTRY_404_CARD_NOT_FOUND", f"no upload {upload_id}")


async def part_url(request):
    if not registry._authorized(request):
        return registry._unauthorized()
    fault = _fault("part-url")
    if fault:
        return fault
    upload_id, upload = _upload_of(request, "/part-url")
    if upload is None or upload["protocol"] != "multipart":
        return _no_upload(upload_id)
    number = int(dict(parse_qsl(urlsplit(request["target"]).query))["part_number"])
    url = _s3_client().generate_presigned_url(
        "upload_part", Params={"Bucket": BUCKET, "Key": upload["key"], "UploadId": upload["s3_upload_id"],
                               "PartNumber": number}, ExpiresIn=900)
    return registry._json_reply(200, {"url": url, "ttl_secs": 900})


async def local_put(request):
    if not registry._authorized(request):
        return registry._unauthorized()
    fault = _fault("local-put")
    if fault and "hold" in fault:
        _held["now"] += 1
        _held["most"] = max(_held["most"], _held["now"])
        await asyncio.sleep(fault["hold"])
        _held["now"] -= 1
    elif fault:
        return fault
    upload_id, upload = _upload_of(request, "/local")
    if upload is None or upload["protocol"] != "local_fs":
        return _no_upload(upload_id)
    upload["local"] = _body(request)
    return {"status": 201}


def _commit_block_list(key, xml_text):
    """Put Block List: the blob becomes the listed blocks in order."""
    ids = [element.text for element in ElementTree.fromstring(xml_text)]
    blocks = _blocks[key]
    if any(block_id not in blocks for block_id in ids):
        return False
    _blobs[key] = b"".join(blocks[block_id] for block_id in ids)
    _blocks.pop(key)
    return True


def _azure_error(status, code):
    return {"status": status, "headers": [["x-ms-error-code", code], ["content-type", "application/xml"]],
            "body": f'<?xml version="1.0" encoding="utf-8"?><Error><Code>{code}</Code></Error>'}


async def azure_blob(request):
    fault = _fault("azure-put")
    if fault:
        return fault
    path = urlsplit(request["target"]).path
    key = unquote(path[len("/azure/artifacts/"):])
    query = dict(parse_qsl(urlsplit(request["target"]).query, keep_blank_values=True))
    if key not in _sas_signatures or query.get("sig") != _sas_signatures[key]:
        return _azure_error(403, "AuthenticationFailed")
    headers = [["x-ms-request-id", str(uuid.uuid4())], ["x-ms-version", "2023-11-03"]]
    if query.get("comp") == "block":
        block_id = query.get("blockid", "")
        try:
            base64.b64decode(block_id, validate=True)
        except ValueError:
            return _azure_error(400, "InvalidQueryParameterValue")
        existing = next(iter(_blocks[key]), None)
        if existing is not None and len(existing) != len(block_id):
            return _azure_error(400, "InvalidBlobOrBlock")
        body = _body(request)
        _blocks[key][block_id] = body
        md5 = base64.b64encode(hashlib.md5(body).digest()).decode()
        return {"status": 201, "headers": headers + [["content-md5", md5]]}
    if query.get("comp") == "blocklist":
        if not _commit_block_list(key, _body(request)):
            return _azure_error(400, "InvalidBlockList")
        return {"status": 201, "headers": headers + [["etag", '"0x' + secrets.token_hex(8).upper() + '"']]}
    return _azure_error(400, "InvalidQueryParameterValue")


def _block_list_xml(count):
    latest = "".join(f"<Latest>{base64.b64encode(f'{index:06d}'.encode()).decode()}</Latest>"
                     for index in range(count))
    return f'<?xml version="1.0" encoding="utf-8"?><BlockList>{latest}</BlockList>'


def _stored_bytes(upload, completion):
    """The uploaded object's bytes once its protocol has finished it, or None."""
    protocol, data = completion["protocol"], completion["data"]
    s3 = _s3_client() if upload["protocol"] in ("single_put", "multipart") else None
    if protocol == "single_put" and upload["protocol"] == "local_fs":
        return upload.get("local")
    if protocol == "single_put" and upload["protocol"] == "single_put":
        return s3.get_object(Bucket=BUCKET, Key=upload["key"])["Body"].read()
    if protocol == "multipart" and upload["protocol"] == "multipart":
        parts = [{"PartNumber": part["part_number"], "ETag": part["e_tag"]} for part in data["parts"]]
        s3.complete_multipart_upload(Bucket=BUCKET, Key=upload["key"], UploadId=upload["s3_upload_id"],
                                     MultipartUpload={"Parts": parts})
        return s3.get_object(Bucket=BUCKET, Key=upload["key"])["Body"].read()
    if protocol == "azure_block_blob" and upload["protocol"] == "azure_block_blob":
        if not _commit_block_list(upload["key"], _block_list_xml(data["block_count"])):
            return None
        return _blobs[upload["key"]]
    return None


def _offer_download(upload, data):
    """A finished upload is what a download of the artifact serves: objects in
    S3 by a GET URL presigned for moto, the others from this peer."""
    artifact = {"relative_path": upload["relative_path"], "bytes": data}
    if upload["protocol"] in ("single_put", "multipart"):
        artifact["get_url"] = _s3_client().generate_presigned_url(
            "get_object", Params={"Bucket": BUCKET, "Key": upload["key"]}, ExpiresIn=900)
    elif upload["protocol"] == "local_fs":
        artifact["road"] = "local"
    downloads.offer(upload["card_uid"], artifact)


async def upload_complete(request):
    if not registry._authorized(request):
        return registry._unauthorized()
    fault = _fault("upload-complete")
    if fault:
        return fault
    upload_id, upload = _upload_of(request, "/complete")
    if upload is None:
        return _no_upload(upload_id)
    try:
        data = _stored_bytes(upload, json.loads(_body(request)))
    except Exception as failure:  # the storage refused to finish it
        return registry._problem(400, "VELK_REGISTRY_400_UPLOAD_INTERRUPTED", str(failure))
    if data is None:
        return registry._problem(400, "VELK_REGISTRY_400_UPLOAD_INTERRUPTED", "upload not finished")
    sha256 = base64.b64encode(hashlib.sha256(data).digest()).decode()
    if len(data) != upload["size"] or sha256 != upload["sha256"]:
        return registry._problem(507, "VELK_REGISTRY_507_ARTIFACT_VERIFY_FAILED", "stored artifact differs")
    upload["done"] = True
    _offer_download(upload, data)
    return registry._json_reply(200, {"stored": {"storage_path": upload["key"], "size_bytes": len(data),
                                                 "sha256": sha256, "content_type": None, "created_at": _now()}})


async def card_complete(request):
    if not registry._authorized(request):
        return registry._unauthorized()
    fault = _fault("card-complete")
    if fault:
        return fault
    parts = registry._path_parts(request)
    matching = [stored for stored in registry._cards if stored["card"]["metadata"]["uid"] == parts[0]]
    if len(parts) != 2 or not matching:
        return registry._not_found(parts[0])
    stored = matching[0]
    if all(upload["done"] for upload in _uploads.values() if upload["card_uid"] == parts[0]):
        stored["status"] = "active"
    return registry._json_reply(200, {"root": _card_ref(stored["card"]), "outcomes": [_outcome(stored)],
                                      "upload_plans": []})


async def cards_post(request):
    """POST /v1/cards/...: uploads, card completions and the test routes."""
    path = urlsplit(request["target"]).path
    if path.startswith("/v1/cards/upload/") and path.endswith("/part-url"):
        return await part_url(request)
    if path.startswith("/v1/cards/upload/") and path.endswith("/complete"):
        return await upload_complete(request)
    if path == "/v1/cards/test/fault":
        command = json.loads(_body(request))
        _faults[command["step"]].append(command["reply"])
        return registry._json_reply(200, {"ok": True})
    if path.endswith("/complete"):
        return await card_complete(request)
    return {"status": 404, "body": "no route " + path}


async def most_in_flight(request):
    return registry._json_reply(200, {"most": _held["most"]})


ROUTES = {
    "GET /v1/cards/test/most-in-flight": most_in_flight,
    "POST /v1/cards": register,
    "POST /v1/cards/*": cards_post,
    "PUT /v1/cards/upload/*": local_put,
    "PUT /azure/*": azure_blob,
}
