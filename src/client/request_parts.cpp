#include "client/request_parts.hpp"

#include "base/id/uuid.hpp"
#include "spec/identity/url_parse.hpp"
#include "spec/identity/url_parse_error.hpp"
#include "spec/identity/url_rules.hpp"

namespace velk::client {
namespace {

Json http_transport_details() {
  Json details = Json::object();
  details["transport"] = "http";
  return details;
}

bool request_url_is_absolute(std::string_view path) {
  return path.substr(0, 7) == "http://" || path.substr(0, 8) == "https://";
}

// The origin text of an absolute URL, or nothing when it does not parse or
// is no platform origin.
std::optional<std::string> request_url_origin(std::string_view url) {
  try {
    return spec::validate_origin(spec::parse_url(url), false);
  } catch (const spec::UrlParseError&) {
    return std::nullopt;
  } catch (const spec::OriginError&) {
    return std::nullopt;
  }
}

}  // namespace

std::string resolve_request_url(const VelkClient& client, std::string_view path) {
  if (request_url_is_absolute(path)) {
    if (request_url_origin(path) == client.origin()) return std::string(path);
    Json details = Json::object();
    details["reason"] = "cross_origin_url_rejected";
    details["transport"] = "http";
    throw spec::VelkError(spec::VelkErrorKind::Validation,
                          "authenticated request URL must match the configured Velk origin", std::move(details));
  }
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  return client.origin() + "/" + std::string(path);
}

std::string request_id_or_new(std::optional<std::string_view> given) {
  if (given && !given->empty()) return std::string(*given);
  return id::Uuid::new_v7().hyphenated();
}

spec::VelkError transport_error(const net::HttpError& failure) {
  return spec::VelkError(spec::VelkErrorKind::Internal, std::string("transport error: ") + failure.what(),
                         http_transport_details());
}

spec::VelkError response_body_read_error(const net::HttpError& failure) {
  return spec::VelkError(spec::VelkErrorKind::Internal,
                         std::string("transport error reading response body: ") + failure.what(),
                         http_transport_details());
}

}  // namespace velk::client
