#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "spec/error/catalogue_failure.hpp"
#include "spec/identity/url_parse.hpp"

namespace velk::spec {

// A URL refused by the HTTP(S) URL or issuer URL rule.
class UrlError : public CatalogueFailure {
 public:
  enum class Kind : std::uint8_t {
    ParseFailed,       // "URL failed to parse: " + the parser's message
    MissingAuthority,  // "URL must have an authority (host)"
    SchemeNotAllowed,  // "URL scheme '" + scheme + "' is not allowed"
  };

  // `field` is the parser's message or the scheme; empty for MissingAuthority.
  UrlError(Kind kind, std::string field);

  Kind kind() const noexcept { return kind_; }
  const std::string& field() const noexcept { return field_; }
  const char* what() const noexcept override { return text_.c_str(); }

  VelkError to_velk_error() const override;

 private:
  Kind kind_;
  std::string field_;
  std::string text_;
};

// A URL refused as an origin; what() is the message.
class OriginError : public CatalogueFailure {
 public:
  explicit OriginError(std::string message) : message_(std::move(message)) {}

  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

  VelkError to_velk_error() const override;

 private:
  std::string message_;
};

// The platform origin rule: a host; https, or http towards a loopback host;
// no user name or password; with `reject_path`, no path other than "/", no
// query and no fragment. Returns the ASCII serialisation of the origin
// (scheme "://" host, then ":" port when not the default). Throws
// OriginError.
std::string validate_origin(const ParsedUrl& url, bool reject_path);

// Parses `text` (a parse failure is an OriginError with the parser's
// message alone) and applies validate_origin with reject_path true.
std::string parse_origin_text(std::string_view text);

// A provider base URL: parses, has a host, scheme http or https. Throws
// UrlError.
void parse_http_url(std::string_view text);

// A trusted issuer URL: parses, has a host, https or http towards a
// loopback host. Returns the caller's text without trailing "/" characters.
// Throws UrlError.
std::string check_issuer_url(std::string_view text);

// The kind of principal a trusted issuer's tokens represent.
enum class IssuerPrincipalKind : std::uint8_t { Human, Workload };

// Trusted issuers are workload-only: Human throws VelkError
// (HumanConnectionRequired).
void require_workload_principal(IssuerPrincipalKind kind);

}  // namespace velk::spec
