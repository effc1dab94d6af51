#include "spec/identity/ip_address.hpp"

#include <algorithm>
#include <optional>
#include <vector>

#include "base/text/hex.hpp"
#include "spec/identity/url_parse_error.hpp"

namespace velk::spec {

namespace {

[[noreturn]] void fail_ip_address(std::string_view message) { throw UrlParseError(message); }

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Ipv6Pieces parse_ipv6_address(std::string_view input) {
  Ipv6Pieces address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t pos = 0;
  auto at = [&input](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
  const auto end = input.size();

  if (at(0) == ':') {
    if (at(1) != ':') fail_ip_address(url_fault::kInvalidIpv6);
    pos = 2;
    compress = ++piece;
  }
  while (pos < end) {
    if (piece == 8) fail_ip_address(url_fault::kInvalidIpv6);
    if (input[pos] == ':') {
      if (compress) fail_ip_address(url_fault::kInvalidIpv6);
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
      if (length == 0 || piece > 6) fail_ip_address(url_fault::kInvalidIpv6);
      pos -= length;
      int numbers_seen = 0;
      while (pos < end) {
        if (numbers_seen > 0) {
          if (input[pos] != '.' || numbers_seen >= 4) fail_ip_address(url_fault::kInvalidIpv6);
          ++pos;
        }
        if (pos >= end || !is_ascii_digit(input[pos])) fail_ip_address(url_fault::kInvalidIpv6);
        std::optional<unsigned> number;
        while (pos < end && is_ascii_digit(input[pos])) {
          const auto digit = static_cast<unsigned>(input[pos] - '0');
          if (!number) {
            number = digit;
          } else if (*number == 0) {
            fail_ip_address(url_fault::kInvalidIpv6);
          } else {
            number = *number * 10 + digit;
          }
          if (*number > 255) fail_ip_address(url_fault::kInvalidIpv6);
          ++pos;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *number);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) fail_ip_address(url_fault::kInvalidIpv6);
      break;
    }
    if (pos < end && input[pos] == ':') {
      ++pos;
      if (pos >= end) fail_ip_address(url_fault::kInvalidIpv6);
    } else if (pos < end) {
      fail_ip_address(url_fault::kInvalidIpv6);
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
    fail_ip_address(url_fault::kInvalidIpv6);
  }
  return address;
}

std::string serialize_ipv6_address(const Ipv6Pieces& address) {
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

namespace {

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

}  // namespace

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

std::uint32_t parse_ipv4_address(std::string_view domain) {
  std::vector<std::string_view> parts = split_dots(domain);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) fail_ip_address(url_fault::kInvalidIpv4);
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) fail_ip_address(url_fault::kInvalidIpv4);
    numbers.push_back(*number);
  }
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) fail_ip_address(url_fault::kInvalidIpv4);
  }
  const std::size_t shift = 8 * (5 - numbers.size());
  if (numbers.back() >= (std::uint64_t{1} << shift)) fail_ip_address(url_fault::kInvalidIpv4);
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4_address(std::uint32_t address) {
  return std::to_string(address >> 24U) + "." + std::to_string((address >> 16U) & 0xFFU) + "." +
         std::to_string((address >> 8U) & 0xFFU) + "." + std::to_string(address & 0xFFU);
}

std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t dot = text.find('.');
    parts.push_back(text.substr(0, dot));
    if (dot == std::string_view::npos) return parts;
    text.remove_prefix(dot + 1);
  }
}

}  // namespace velk::spec
