#include "spec/identity/secret_values.hpp"

#include <array>
#include <string>

namespace velk::spec {

namespace {

bool is_ascii_alnum(char c) noexcept {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr std::array<std::string_view, 2> kMarkersAnywhere = {"bearer ", "-----begin "};
// OpenAI secret keys, GitHub personal access tokens, Slack bot tokens.
constexpr std::array<std::string_view, 3> kTokenPrefixes = {"sk-", "ghp_", "xoxb-"};
constexpr std::array<std::string_view, 8> kSecretWords = {
    "token", "secret", "passwd", "apikey", "password", "credential", "privatekey", "credentials",
};

bool holds_secret_word(std::string_view lowered) {
  std::size_t pos = 0;
  while (pos < lowered.size()) {
    while (pos < lowered.size() && !is_ascii_alnum(lowered[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < lowered.size() && is_ascii_alnum(lowered[pos])) ++pos;
    const std::string_view word = lowered.substr(start, pos - start);
    for (std::string_view secret_word : kSecretWords) {
      if (word == secret_word) return true;
    }
  }
  return false;
}

}  // namespace

bool looks_like_secret(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = ascii_lower(c);

  for (std::string_view marker : kMarkersAnywhere) {
    if (lowered.find(marker) != std::string::npos) return true;
  }
  for (std::string_view prefix : kTokenPrefixes) {
    if (lowered.starts_with(prefix)) return true;
  }
  return holds_secret_word(lowered);
}

bool is_valid_name_segment(std::string_view text) noexcept {
  if (text.size() > 63) return false;
  if (text.empty()) return true;
  if (!is_ascii_alnum(text.front()) || !is_ascii_alnum(text.back())) return false;
  for (char c : text) {
    if (!is_ascii_alnum(c) && c != '-' && c != '.' && c != '_') return false;
  }
  return true;
}

}  // namespace velk::spec
