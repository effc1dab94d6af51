#include "zorv/operators/text_validators.hpp"

#include <arpa/inet.h>

#include <array>
#include <string>

#include "base/failure/failure.hpp"
#include "base/json/json_reader.hpp"
#include "base/text/unicode_space.hpp"
#include "base/text/utf8.hpp"

namespace velk::zorv {

namespace {

bool has_unicode_space(std::string_view text) noexcept {
  for (std::size_t offset = 0; offset < text.size();) {
    const auto decoded = text::decode_utf8_at(text, offset);
    if (!decoded) {
      ++offset;
      continue;
    }
    if (text::is_unicode_white_space(decoded->code_point)) return true;
    offset += decoded->length;
  }
  return false;
}

bool is_ascii_letter(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool is_hex_digit(char c) noexcept { return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool all_hex(std::string_view text) noexcept {
  for (const char c : text) {
    if (!is_hex_digit(c)) return false;
  }
  return true;
}

bool is_hyphenated_uuid(std::string_view text) noexcept {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool hyphen_place = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphen_place ? text[i] != '-' : !is_hex_digit(text[i])) return false;
  }
  return true;
}

}  // namespace

bool is_email_text(std::string_view text) noexcept {
  const std::size_t at = text.find('@');
  if (at == std::string_view::npos) return false;
  const std::string_view local = text.substr(0, at);
  const std::string_view domain = text.substr(at + 1);
  if (local.empty() || domain.empty()) return false;
  if (has_unicode_space(local) || has_unicode_space(domain)) return false;
  return domain.find('.') != std::string_view::npos;
}

bool is_url_text(std::string_view text) noexcept {
  const std::size_t separator = text.find("://");
  if (separator == std::string_view::npos || separator == 0) return false;
  const std::string_view scheme = text.substr(0, separator);
  if (!is_ascii_letter(scheme.front())) return false;
  for (const char c : scheme) {
    if (!is_ascii_letter(c) && !is_ascii_digit(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return text.size() > separator + 3;
}

bool is_uuid_text(std::string_view text) noexcept {
  switch (text.size()) {
    case 32: return all_hex(text);
    case 36: return is_hyphenated_uuid(text);
    case 38: return text.front() == '{' && text.back() == '}' && is_hyphenated_uuid(text.substr(1, 36));
    case 45: return text.substr(0, 9) == "urn:uuid:" && is_hyphenated_uuid(text.substr(9));
    default: return false;
  }
}

bool is_ipv4_text(std::string_view text) noexcept {
  if (text.size() > 15) return false;
  std::size_t octets = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = std::min(text.find('.', start), text.size());
    const std::string_view octet = text.substr(start, end - start);
    if (octet.empty() || octet.size() > 3 || (octet.size() > 1 && octet.front() == '0')) return false;
    unsigned value = 0;
    for (const char c : octet) {
      if (!is_ascii_digit(c)) return false;
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > 255) return false;
    ++octets;
    if (end == text.size()) break;
    start = end + 1;
  }
  return octets == 4;
}

bool is_ipv6_text(std::string_view text) noexcept {
  // The longest standard form (eight groups of four digits, or six groups
  // and a dotted tail) has 45 characters.
  if (text.size() > 45 || text.find('\0') != std::string_view::npos) return false;
  std::array<char, 46> terminated{};
  text.copy(terminated.data(), text.size());
  std::array<unsigned char, 16> address{};
  return ::inet_pton(AF_INET6, terminated.data(), address.data()) == 1;
}

bool is_json_text(std::string_view text) {
  try {
    json::parse_json_text(text);
    return true;
  } catch (const velk::Failure&) {
    return false;
  }
}

}  // namespace velk::zorv
