#include "spec/identity/url_host.hpp"

// ICU's C interface alone: its C++ headers bring in <memory>, about 21,000
// lines more for this file. No other file includes ICU.
#define U_SHOW_CPLUSPLUS_API 0
#include <unicode/uidna.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <stdexcept>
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
      out.push_back(
          static_cast<char>(velk::text::hex_digit_value(text[i + 1]) * 16 + velk::text::hex_digit_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

bool is_ascii_text(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// UTS #46 processing as URLs use it: nontransitional, with the bidi and
// joiner rules, without the STD3 ASCII rules. One converter, opened on first
// use and kept for the life of the process, serves every thread; its
// conversions do not change it.
const UIDNA* url_idna() {
  static const UIDNA* const idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* opened = uidna_openUTS46(
        UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ,
        &status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU IDNA unavailable: ") + u_errorName(status));
    return opened;
  }();
  return idna;
}

// The converter always checks hyphens and DNS lengths; URLs check neither.
constexpr std::uint32_t kUrlIgnoredIdnaErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                                UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                                UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

// What one of ICU's UTF-8 name conversions gave: the name and the errors
// it reported, those that URLs ignore included.
struct IdnaConversion {
  std::string name;
  std::uint32_t errors = 0;
};

// Runs the conversion, growing the output once when it does not fit. Gives
// nothing when the conversion reports an error URLs care about, or fails
// outright.
template <typename Convert>
std::optional<IdnaConversion> run_idna_conversion(std::string_view name, Convert convert) {
  constexpr auto kMaxLength = static_cast<std::size_t>(INT32_MAX);
  if (name.size() > kMaxLength) return std::nullopt;
  std::string out(std::min(name.size() + 64, kMaxLength), '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const std::int32_t length = convert(url_idna(), name.data(), static_cast<std::int32_t>(name.size()), out.data(),
                                        static_cast<std::int32_t>(out.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
      out.assign(static_cast<std::size_t>(length), '\0');
      continue;
    }
    if (U_FAILURE(status) || (info.errors & ~kUrlIgnoredIdnaErrors) != 0) return std::nullopt;
    out.resize(static_cast<std::size_t>(length));
    return IdnaConversion{std::move(out), info.errors};
  }
  return std::nullopt;
}

// A label that still begins with "xn--" once decoded is refused. ICU
// reports it only among the hyphen faults that URLs ignore, so the labels
// are decoded again to tell it apart.
bool has_decoded_ace_prefix(std::string_view ascii) {
  const std::optional<IdnaConversion> unicode = run_idna_conversion(ascii, uidna_nameToUnicodeUTF8);
  if (!unicode) return true;
  const std::vector<std::string_view> labels = split_dots(unicode->name);
  return std::any_of(labels.begin(), labels.end(), [](std::string_view label) { return label.starts_with("xn--"); });
}

// The WHATWG URL "domain to ASCII" (not strict). An ASCII domain is only
// lowercased, whatever its labels hold. Any other goes through UTS #46
// ToASCII without hyphen and length checks; a failure there is
// "invalid international domain name".
std::string domain_to_ascii(std::string_view domain) {
  if (is_ascii_text(domain)) return ascii_lowercase(domain);
  std::optional<IdnaConversion> ascii = run_idna_conversion(domain, uidna_nameToASCII_UTF8);
  if (!ascii || ((ascii->errors & UIDNA_ERROR_HYPHEN_3_4) != 0 && has_decoded_ace_prefix(ascii->name))) {
    fail_url_host(url_fault::kIdna);
  }
  return std::move(ascii->name);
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
    case Kind::Opaque: return domain;
    case Kind::Ipv4: return serialize_ipv4_address(ipv4);
    case Kind::Ipv6: return serialize_ipv6_address(ipv6);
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
