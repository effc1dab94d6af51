"""VelkClient of velk.client: built from its arguments, config.toml and the environment without sending
anything; its tokens and its delegated clients against the loopback platform peer, and platform requests sent
as a client through the boundary probe's platform_request."""

import threading

import pytest

import velk
from velk.client import VelkClient
from client_support import API_KEY, bare_environment, form_of, header, platform_peer, token_requests  # noqa: F401


def test_a_client_with_only_a_credential_uses_the_loopback_defaults(bare_environment):
    client = VelkClient(credential=API_KEY)
    assert client.server_url == "http://localhost:8080"
    assert client.grpc_url == "http://localhost:50051"


def test_building_a_client_sends_nothing(bare_environment, platform_peer):
    VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    assert platform_peer.requests() == []


@pytest.mark.parametrize(
    "arguments, field",
    [
        ({"server_url": "   "}, "server_url"),
        ({"server_url": "", "grpc_url": ""}, "server_url"),
        ({"grpc_url": "\u3000\t"}, "grpc_url"),
        ({"credential": ""}, "credential"),
        ({"grpc_url": " ", "credential": " "}, "grpc_url"),
    ],
)
def test_a_blank_argument_is_refused_naming_the_first(bare_environment, arguments, field):
    with pytest.raises(velk.VelkError) as caught:
        VelkClient(**arguments)
    assert caught.value.code == "VELK_CLIENT_400_CONFIG_INVALID"
    assert caught.value.message == f"config validation failed: {field}: must not be empty"
    assert caught.value.details == {"field": field, "reason": "must not be empty"}


@pytest.mark.parametrize("name", ["server_url", "credential", "grpc_url"])
def test_an_argument_of_another_type_is_a_type_error_naming_it(bare_environment, name):
    with pytest.raises(TypeError, match=f"argument '{name}'"):
        VelkClient(**{name: 8080})


def test_the_urls_come_from_the_arguments_then_config_toml_then_the_environment(bare_environment, monkeypatch):
    monkeypatch.setenv("VELK_SERVER_URL", "https://env.example")
    monkeypatch.setenv("VELK_GRPC_URL", "https://grpc.env.example:443")
    assert VelkClient(credential=API_KEY).grpc_url == "https://grpc.env.example:443"
    given = VelkClient(server_url="https://api.example/", grpc_url="https://grpc.example:7443/x", credential=API_KEY)
    assert (given.server_url, given.grpc_url) == ("https://api.example", "https://grpc.example:7443/x")
    (bare_environment / "config.toml").write_text('[client]\nhttp_url = "https://file.example"\n')
    (bare_environment / "config.toml").chmod(0o600)
    from_file = VelkClient(credential=API_KEY)
    assert (from_file.server_url, from_file.grpc_url) == ("https://file.example", "https://grpc.env.example:443")


def test_a_config_toml_others_may_write_is_refused(bare_environment):
    config = bare_environment / "config.toml"
    config.write_text('[client]\nhttp_url = "https://elsewhere.example"\n')
    config.chmod(0o622)
    with pytest.raises(velk.VelkError) as caught:
        VelkClient(credential=API_KEY)
    assert caught.value.code == "VELK_CLIENT_400_CONFIG_INVALID"


def test_a_remote_server_over_plain_http_is_refused(bare_environment):
    with pytest.raises(velk.VelkError) as caught:
        VelkClient(server_url="http://api.example", credential=API_KEY)
    assert caught.value.code == "VELK_CLIENT_400_CONFIG_INVALID"


def test_access_token_exchanges_the_api_key_once_while_the_token_is_fresh(bare_environment, platform_peer):
    client = VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    first = client.access_token()
    assert first.startswith("issued-")
    assert client.access_token() == first
    requests = token_requests(platform_peer)
    assert len(requests) == 1
    assert form_of(requests[0])["subject_token"] == API_KEY


def test_a_bearer_credential_is_its_own_token_without_a_request(bare_environment, platform_peer):
    client = VelkClient(server_url=platform_peer.origin, credential="ready-bearer-token")
    assert client.access_token() == "ready-bearer-token"
    assert platform_peer.requests() == []


def test_threads_asking_at_once_share_one_token_request(bare_environment, platform_peer):
    client = VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    tokens = []
    threads = [threading.Thread(target=lambda: tokens.append(client.access_token())) for _ in range(8)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(30)
    assert len(set(tokens)) == 1 and len(tokens) == 8
    assert len(token_requests(platform_peer)) == 1


def test_a_refused_credential_raises_the_platform_error(bare_environment, platform_peer):
    client = VelkClient(server_url=platform_peer.origin, credential="velk_ak_refused")
    with pytest.raises(velk.VelkError) as caught:
        client.access_token()
    assert caught.value.code.startswith("VELK_AUTH_")
    assert "velk_ak_refused" not in str(caught.value) and "velk_ak_refused" not in repr(caught.value.details)


def test_no_credential_anywhere_is_refused_when_the_client_is_built(bare_environment, platform_peer):
    with pytest.raises(velk.VelkError) as caught:
        VelkClient(server_url=platform_peer.origin)
    assert caught.value.code == "VELK_CLIENT_401_NO_CREDENTIALS"
    assert platform_peer.requests() == []


@pytest.mark.parametrize("audience", ["Gandrel", "VELK", "", "gandrel "])
def test_on_behalf_of_refuses_another_audience_before_sending(bare_environment, platform_peer, audience):
    client = VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    with pytest.raises(velk.VelkError) as caught:
        client.on_behalf_of("subject-token", audience)
    assert caught.value.code == "VELK_SPEC_400_VALIDATION"
    assert caught.value.message == (
        f"audience is invalid: unknown variant `{audience}`, expected `velk` or `gandrel`")
    assert caught.value.details == {"field": "audience"}
    assert platform_peer.requests() == []


@pytest.mark.parametrize("audience", ["velk", "gandrel"])
def test_on_behalf_of_exchanges_the_subject_token_with_the_client_as_actor(bare_environment, platform_peer,
                                                                          audience):
    actor = VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    delegated = actor.on_behalf_of(subject_token="subject-token", audience=audience)
    assert type(delegated) is VelkClient
    assert (delegated.server_url, delegated.grpc_url) == (actor.server_url, actor.grpc_url)
    exchange = form_of(token_requests(platform_peer)[-1])
    assert (exchange["subject_token"], exchange["audience"]) == ("subject-token", audience)
    assert exchange["actor_token"] == actor.access_token()
    assert delegated.access_token() not in (actor.access_token(), "subject-token")


def test_on_behalf_of_defaults_to_the_gandrel_audience(bare_environment, platform_peer):
    VelkClient(server_url=platform_peer.origin, credential=API_KEY).on_behalf_of("subject-token")
    assert form_of(token_requests(platform_peer)[-1])["audience"] == "gandrel"


def test_a_refused_exchange_is_raised_by_on_behalf_of_and_the_actor_still_works(bare_environment, platform_peer):
    actor = VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    token = actor.access_token()
    with pytest.raises(velk.VelkError) as caught:
        actor.on_behalf_of("refused-subject")
    assert caught.value.code.startswith("VELK_AUTH_")
    assert actor.access_token() == token


def test_the_class_offers_no_request_method():
    assert not hasattr(velk.client.VelkClient, "request")


def test_text_signatures_of_the_constructor_and_methods():
    assert VelkClient.__text_signature__ == "(server_url=None, credential=None, grpc_url=None)"
    assert VelkClient.access_token.__text_signature__ == "($self)"
    assert VelkClient.on_behalf_of.__text_signature__ == '($self, subject_token, audience="gandrel")'


def test_platform_request_sends_the_token_a_request_id_and_the_body(boundary, bare_environment, platform_peer):
    client = boundary.VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    reply = boundary.platform_request(client, "POST", "/echo", json={"name": "x", "sizes": [1, 2]})
    assert reply["method"] == "POST" and reply["target"] == "/echo"
    echoed = {key: value for key, value in reply["headers"]}
    assert echoed["x-velk-access-token"] == f"Bearer {client.access_token()}"
    assert len(echoed["velk-request-id"]) == 36
    import base64
    import json

    assert json.loads(base64.b64decode(reply["body_b64"])) == {"name": "x", "sizes": [1, 2]}
    assert boundary.platform_request(client, "GET", "json") == {"ok": True}


def test_platform_request_refuses_another_method_and_another_origin(boundary, bare_environment, platform_peer):
    client = boundary.VelkClient(server_url=platform_peer.origin, credential=API_KEY)
    for method, path in [("get", "/json"), ("GET\r\nX: y", "/json"), ("GET", "https://elsewhere.example/json")]:
        with pytest.raises(boundary.VelkError) as caught:
            boundary.platform_request(client, method, path)
        assert caught.value.code == "VELK_SPEC_400_VALIDATION"
    assert platform_peer.requests() == []


def test_platform_request_raises_the_error_a_problem_reply_names(boundary, bare_environment, platform_peer):
    platform_peer.script("GET /json", {"status": 404, "headers": [["content-type", "application/problem+json"]],
                                       "body": '{"code": "VELK_AUTH_401_INVALID_TOKEN", "detail": "no"}'})
    client = boundary.VelkClient(server_url=platform_peer.origin, credential="ready-bearer-token")
    with pytest.raises(boundary.VelkError) as caught:
        boundary.platform_request(client, "GET", "/json")
    assert caught.value.code == "VELK_AUTH_401_INVALID_TOKEN"


def test_the_credential_never_shows_in_the_client_representation(bare_environment):
    client = VelkClient(credential="velk_ak_secret-value")
    assert "secret-value" not in repr(client) and "secret-value" not in str(client)
    assert "secret-value" not in repr(client.http_auth)
