"""Execution routes handed over from Python, read through the test-only
boundary probe extension."""


import pytest


@pytest.mark.parametrize(
    "route",
    [{"kind": "native"}, {"deployment": "prod-east", "kind": "velk_gateway"}],
)
def test_routes_read_from_a_dict(boundary, route):
    read = boundary.execution_route(route, "execution_route")
    assert read == route
    if route["kind"] == "velk_gateway":
        assert list(read) == ["kind", "deployment"]


@pytest.mark.parametrize(
    "route, reason",
    [
        ({"kind": "velk_gateway"}, "missing field `deployment`"),
        ({"kind": "velk_gateway", "deployment": "Prod"}, "identifier must match [a-z][a-z0-9_-]{2,63}"),
        ({"kind": "native", "region": "eu"}, "unknown field `region`, there are no fields"),
        ({"kind": "local"}, "unknown variant `local`, expected `native` or `velk_gateway`"),
        ({}, "missing field `kind`"),
    ],
    ids=["no deployment", "bad deployment", "member of native", "unknown kind", "empty"],
)
def test_route_failures_name_the_argument(boundary, route, reason):
    with pytest.raises(boundary.VelkError) as raised:
        boundary.execution_route(route, "route")
    error = raised.value
    assert error.code == "VELK_SPEC_400_VALIDATION"
    assert error.message == "route is invalid: " + reason
    assert list(error.details.items()) == [("field", "route"), ("reason", reason)]


def test_a_dict_that_does_not_convert_gives_the_exception_text_as_reason(boundary):
    with pytest.raises(boundary.VelkError) as raised:
        boundary.execution_route({"kind": "native", "n": 2**64}, "execution_route")
    reason = raised.value.details["reason"]
    assert reason.startswith("OverflowError: ")
    assert raised.value.message == "execution_route is invalid: " + reason
