#include "spec/identity/url_rules.hpp"

#include "spec/error/velk_error.hpp"

namespace velk::spec {

namespace {

std::string text_form(UrlError::Kind kind, const std::string& field) {
  switch (kind) {
    case UrlError::Kind::ParseFailed: return "URL failed to parse: " + field;
    case UrlError::Kind::MissingAuthority: return "URL must have an authority (host)";
    case UrlError::Kind::SchemeNotAllowed: return "URL scheme '" + field + "' is not allowed";
  }
  return {};
}

// Parses and requires a host: the first two steps of the HTTP(S) and issuer
// rules.
ParsedUrl parse_with_host(std::string_view text) {
  ParsedUrl url;
  try {
    url = parse_url(text);
  } catch (const UrlParseError& fault) {
    throw UrlError(UrlError::Kind::ParseFailed, fault.message());
  }
  if (!url.host) throw UrlError(UrlError::Kind::MissingAuthority, {});
  return url;
}

}  // namespace

UrlError::UrlError(Kind kind, std::string field)
    : kind_(kind), field_(std::move(field)), text_(text_form(kind_, field_)) {}

std::string validate_origin(const ParsedUrl& url, bool reject_path) {
  if (!url.host) throw OriginError("origin must have a host");
  const bool secure = url.scheme == "https";
  const bool local_http = url.scheme == "http" && url.host->is_loopback();
  if (!secure && !local_http) throw OriginError("scheme " + url.scheme + " is not https");
  if (!url.username.empty() || !url.password.empty()) throw OriginError("origin must not carry userinfo");
  if (reject_path && (url.path != "/" || url.query || url.fragment)) {
    throw OriginError("origin must not carry a path, query, or fragment");
  }
  std::string origin = url.scheme + "://" + url.host->serialize();
  if (url.port) {
    origin += ':';
    origin += std::to_string(*url.port);
  }
  return origin;
}

std::string parse_origin_text(std::string_view text) {
  ParsedUrl url;
  try {
    url = parse_url(text);
  } catch (const UrlParseError& fault) {
    throw OriginError(fault.message());
  }
  return validate_origin(url, true);
}

void parse_http_url(std::string_view text) {
  const ParsedUrl url = parse_with_host(text);
  if (url.scheme != "http" && url.scheme != "https") throw UrlError(UrlError::Kind::SchemeNotAllowed, url.scheme);
}

std::string check_issuer_url(std::string_view text) {
  const ParsedUrl url = parse_with_host(text);
  const bool allowed = url.scheme == "https" || (url.scheme == "http" && url.host->is_loopback());
  if (!allowed) throw UrlError(UrlError::Kind::SchemeNotAllowed, url.scheme);
  while (!text.empty() && text.back() == '/') text.remove_suffix(1);
  return std::string(text);
}

void require_workload_principal(IssuerPrincipalKind kind) {
  if (kind == IssuerPrincipalKind::Workload) return;
  throw VelkError(VelkErrorKind::HumanConnectionRequired,
                  "trusted issuers are workload-only; configure human login through the tenant OIDC connection API "
                  "(/v1/identity/oidc)",
                  Json{{"principal_kind", "human"}});
}

VelkError UrlError::to_velk_error() const { return VelkError(VelkErrorKind::Validation, what()); }

VelkError OriginError::to_velk_error() const { return VelkError(VelkErrorKind::Validation, what()); }

}  // namespace velk::spec
