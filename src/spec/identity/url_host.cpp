#include "spec/identity/url_host.hpp"

#include <idn2.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/text/hex.hpp"
#include "spec/identity/ip_address.hpp"

namespace velk::spec {

namespace {

[[noreturn]] void fail_url_host(std::string_view message) { throw UrlParseError(message); }

// --- domains -----------------------------------------------------------------

std::string percent_decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && velk::text::hex_digit_value(text[i + 1]) >= 0 &&
        velk::text::hex_digit_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(velk::text::hex_digit_value(text[i + 1]) * 16 +
                                      velk::text::hex_digit_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool is_plain_ascii_label(std::string_view label) {
  for (char c : label) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  const bool ace = label.size() >= 4 && (label[0] == 'x' || label[0] == 'X') && (label[1] == 'n' || label[1] == 'N') &&
                   label[2] == '-' && label[3] == '-';
  return !ace;
}

// UTS #46 ToASCII without hyphen and length checks. An ASCII label that is
// not an ACE label maps to its lowercase form; other labels go through
// libidn2 (non-transitional processing, NFC input).
std::string domain_to_ascii(std::string_view domain) {
  std::string out;
  bool first = true;
  for (std::string_view label : split_dots(domain)) {
    if (!first) out += ".";
    first = false;
    if (is_plain_ascii_label(label)) {
      for (char c : label) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
      continue;
    }
    const std::string owned(label);
    char* ascii = nullptr;
    const int rc = idn2_lookup_u8(reinterpret_cast<const std::uint8_t*>(owned.c_str()),
                                  reinterpret_cast<std::uint8_t**>(&ascii), IDN2_NFC_INPUT | IDN2_NONTRANSITIONAL);
    if (rc != IDN2_OK) fail_url_host(url_fault::kIdna);
    out += ascii;
    idn2_free(ascii);
  }
  return out;
}

bool is_forbidden_host_code_point(char c) {
  constexpr std::string_view kForbidden{"\0\t\n\r #/:<>?@[\\]^|", 17};
  return kForbidden.find(c) != std::string_view::npos;
}

bool is_forbidden_domain_code_point(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return is_forbidden_host_code_point(c) || byte < 0x20 || c == '%' || byte == 0x7F;
}

}  // namespace

UrlHost parse_special_host(std::string_view text) {
  if (!text.empty() && text.front() == '[') {
    if (text.back() != ']' || text.size() < 2) fail_url_host(url_fault::kInvalidIpv6);
    return UrlHost{UrlHost::Kind::Ipv6, {}, 0, parse_ipv6_address(text.substr(1, text.size() - 2))};
  }
  const std::string ascii = domain_to_ascii(percent_decode(text));
  if (ascii.empty()) fail_url_host(url_fault::kEmptyHost);
  if (std::any_of(ascii.begin(), ascii.end(), is_forbidden_domain_code_point)) {
    fail_url_host(url_fault::kInvalidDomainCharacter);
  }
  if (ends_in_a_number(ascii)) return UrlHost{UrlHost::Kind::Ipv4, {}, parse_ipv4_address(ascii), {}};
  return UrlHost{UrlHost::Kind::Domain, ascii, 0, {}};
}

UrlHost parse_opaque_host(std::string_view text) {
  if (!text.empty() && text.front() == '[') {
    if (text.back() != ']' || text.size() < 2) fail_url_host(url_fault::kInvalidIpv6);
    return UrlHost{UrlHost::Kind::Ipv6, {}, 0, parse_ipv6_address(text.substr(1, text.size() - 2))};
  }
  if (std::any_of(text.begin(), text.end(), is_forbidden_host_code_point)) {
    fail_url_host(url_fault::kInvalidDomainCharacter);
  }
  return UrlHost{UrlHost::Kind::Opaque, std::string(text), 0, {}};
}

std::string UrlHost::serialize() const {
  switch (kind) {
    case Kind::Domain:
    case Kind::Opaque:
      return domain;
    case Kind::Ipv4:
      return serialize_ipv4_address(ipv4);
    case Kind::Ipv6:
      return serialize_ipv6_address(ipv6);
  }
  return domain;
}

bool UrlHost::is_loopback() const noexcept {
  switch (kind) {
    case Kind::Domain: return domain == "localhost";
    case Kind::Ipv4: return (ipv4 >> 24U) == 127;
    case Kind::Ipv6: return ipv6 == Ipv6Pieces{0, 0, 0, 0, 0, 0, 0, 1};
    case Kind::Opaque: return false;
  }
  return false;
}

}  // namespace velk::spec
