#pragma once

// The pieces every platform request is made of: its URL on the configured
// origin, its request id, and the platform errors of a failed exchange.

#include <optional>
#include <string>
#include <string_view>

#include "client/velk_client.hpp"
#include "net/http/http_error.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {

// The absolute URL of `path` on the client's origin: a relative path is
// joined as origin "/" path without its leading slashes; a text beginning
// "http://" or "https://" is taken unchanged when its origin is the
// client's. Any other absolute URL throws VelkError Validation
// "authenticated request URL must match the configured Velk origin" with
// details {reason: cross_origin_url_rejected, transport: http}.
std::string resolve_request_url(const VelkClient& client, std::string_view path);

// The given id when there is one and it is not empty, else a new UUIDv7 in
// its 36-character hyphenated form.
std::string request_id_or_new(std::optional<std::string_view> given);

// Internal "transport error: <failure>", details {transport: http}.
spec::VelkError transport_error(const net::HttpError& failure);

// Internal "transport error reading response body: <failure>", details
// {transport: http}.
spec::VelkError response_body_read_error(const net::HttpError& failure);

}  // namespace velk::client
