#include "spec/identity/url_host.hpp"

#include <idn2.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "base/text/hex.hpp"

namespace velk::spec {

namespace {

[[noreturn]] void fail(std::string_view message) { throw UrlParseError(message); }

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

// --- IPv6 ------------------------------------------------------------------

std::array<std::uint16_t, 8> parse_ipv6(std::string_view input) {
  std::array<std::uint16_t, 8> address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t pos = 0;
  auto at = [&input](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
  const auto end = input.size();

  if (at(0) == ':') {
    if (at(1) != ':') fail(url_fault::kInvalidIpv6);
    pos = 2;
    compress = ++piece;
  }
  while (pos < end) {
    if (piece == 8) fail(url_fault::kInvalidIpv6);
    if (input[pos] == ':') {
      if (compress) fail(url_fault::kInvalidIpv6);
      ++pos;
      compress = ++piece;
      continue;
    }
    unsigned value = 0;
    std::size_t length = 0;
    while (length < 4 && pos < end && velk::text::hex_digit_value(input[pos]) >= 0) {
      value = value * 16 + static_cast<unsigned>(velk::text::hex_digit_value(input[pos]));
      ++pos;
      ++length;
    }
    if (pos < end && input[pos] == '.') {
      // An IPv4 address in the last two pieces.
      if (length == 0 || piece > 6) fail(url_fault::kInvalidIpv6);
      pos -= length;
      int numbers_seen = 0;
      while (pos < end) {
        if (numbers_seen > 0) {
          if (input[pos] != '.' || numbers_seen >= 4) fail(url_fault::kInvalidIpv6);
          ++pos;
        }
        if (pos >= end || !is_ascii_digit(input[pos])) fail(url_fault::kInvalidIpv6);
        std::optional<unsigned> number;
        while (pos < end && is_ascii_digit(input[pos])) {
          const auto digit = static_cast<unsigned>(input[pos] - '0');
          if (!number) {
            number = digit;
          } else if (*number == 0) {
            fail(url_fault::kInvalidIpv6);
          } else {
            number = *number * 10 + digit;
          }
          if (*number > 255) fail(url_fault::kInvalidIpv6);
          ++pos;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *number);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) fail(url_fault::kInvalidIpv6);
      break;
    }
    if (pos < end && input[pos] == ':') {
      ++pos;
      if (pos >= end) fail(url_fault::kInvalidIpv6);
    } else if (pos < end) {
      fail(url_fault::kInvalidIpv6);
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  if (compress) {
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece;
      --swaps;
    }
  } else if (piece != 8) {
    fail(url_fault::kInvalidIpv6);
  }
  return address;
}

std::string serialize_ipv6(const std::array<std::uint16_t, 8>& address) {
  // The first longest run of two or more zero pieces is compressed.
  std::size_t best_start = 8;
  std::size_t best_length = 1;
  for (std::size_t i = 0; i < 8;) {
    std::size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best_length) {
      best_start = i;
      best_length = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string out = "[";
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == best_start) {
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    std::string piece;
    for (unsigned v = address[i]; v != 0 || piece.empty(); v >>= 4U) piece.insert(piece.begin(), kDigits[v & 0xFU]);
    out += piece;
    if (i != 7) out += ":";
  }
  out += "]";
  return out;
}

// --- IPv4 ------------------------------------------------------------------

// A part of an IPv4 address: decimal, octal after "0", hex after "0x".
// Values beyond 32 bits are held as 2^32 + 1 so that they still fail.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  unsigned radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    radix = 16;
    text.remove_prefix(2);
  } else if (text.size() >= 2 && text[0] == '0') {
    radix = 8;
    text.remove_prefix(1);
  }
  constexpr std::uint64_t kTooLarge = (std::uint64_t{1} << 32U) + 1;
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = velk::text::hex_digit_value(c);
    if (digit < 0 || static_cast<unsigned>(digit) >= radix) return std::nullopt;
    value = std::min(value * radix + static_cast<unsigned>(digit), kTooLarge);
  }
  return value;
}

bool ends_in_a_number(std::string_view domain) {
  std::vector<std::string_view> parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && std::all_of(last.begin(), last.end(), is_ascii_digit)) return true;
  return parse_ipv4_number(last).has_value();
}

std::uint32_t parse_ipv4(std::string_view domain) {
  std::vector<std::string_view> parts = split_dots(domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) fail(url_fault::kInvalidIpv4);
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) fail(url_fault::kInvalidIpv4);
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) fail(url_fault::kInvalidIpv4);
  }
  const std::size_t shift = 8 * (5 - numbers.size());
  if (numbers.back() >= (std::uint64_t{1} << shift)) fail(url_fault::kInvalidIpv4);
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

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
    if (rc != IDN2_OK) fail(url_fault::kIdna);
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
    if (text.back() != ']' || text.size() < 2) fail(url_fault::kInvalidIpv6);
    return UrlHost{UrlHost::Kind::Ipv6, {}, 0, parse_ipv6(text.substr(1, text.size() - 2))};
  }
  const std::string ascii = domain_to_ascii(percent_decode(text));
  if (ascii.empty()) fail(url_fault::kEmptyHost);
  if (std::any_of(ascii.begin(), ascii.end(), is_forbidden_domain_code_point)) {
    fail(url_fault::kInvalidDomainCharacter);
  }
  if (ends_in_a_number(ascii)) return UrlHost{UrlHost::Kind::Ipv4, {}, parse_ipv4(ascii), {}};
  return UrlHost{UrlHost::Kind::Domain, ascii, 0, {}};
}

UrlHost parse_opaque_host(std::string_view text) {
  if (!text.empty() && text.front() == '[') {
    if (text.back() != ']' || text.size() < 2) fail(url_fault::kInvalidIpv6);
    return UrlHost{UrlHost::Kind::Ipv6, {}, 0, parse_ipv6(text.substr(1, text.size() - 2))};
  }
  if (std::any_of(text.begin(), text.end(), is_forbidden_host_code_point)) {
    fail(url_fault::kInvalidDomainCharacter);
  }
  return UrlHost{UrlHost::Kind::Opaque, std::string(text), 0, {}};
}

std::string UrlHost::serialize() const {
  switch (kind) {
    case Kind::Domain:
    case Kind::Opaque:
      return domain;
    case Kind::Ipv4:
      return std::to_string(ipv4 >> 24U) + "." + std::to_string((ipv4 >> 16U) & 0xFFU) + "." +
             std::to_string((ipv4 >> 8U) & 0xFFU) + "." + std::to_string(ipv4 & 0xFFU);
    case Kind::Ipv6:
      return serialize_ipv6(ipv6);
  }
  return domain;
}

bool UrlHost::is_loopback() const noexcept {
  switch (kind) {
    case Kind::Domain: return domain == "localhost";
    case Kind::Ipv4: return (ipv4 >> 24U) == 127;
    case Kind::Ipv6: return ipv6 == std::array<std::uint16_t, 8>{0, 0, 0, 0, 0, 0, 0, 1};
    case Kind::Opaque: return false;
  }
  return false;
}

}  // namespace velk::spec
