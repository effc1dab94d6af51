#include "python/data/connection_hint_rules.hpp"

#include <array>
#include <string>

#include "python/data/interface_errors.hpp"
#include "spec/identity/secret_values.hpp"

namespace velk::python {
namespace {

bool is_hint_word_char(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string hint_lowercase(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lowered;
}

// "scheme://user:password@host...": a non-empty text after the first colon
// of the user information, in any authority of the hint.
bool url_userinfo_has_password(std::string_view hint) {
  std::size_t from = 0;
  while (true) {
    const std::size_t scheme_end = hint.find("://", from);
    if (scheme_end == std::string_view::npos) return false;
    const std::string_view rest = hint.substr(scheme_end + 3);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      const std::string_view userinfo = authority.substr(0, at);
      const std::size_t colon = userinfo.find(':');
      if (colon != std::string_view::npos && colon + 1 < userinfo.size()) return true;
    }
    from = scheme_end + 3;
  }
}

// A key standing as a word of its own, followed by "=" after optional
// blanks: "password=x", "Pwd = x", "?password=x".
bool has_key_value_pair(std::string_view lowered, std::string_view key) {
  for (std::size_t at = lowered.find(key); at != std::string_view::npos; at = lowered.find(key, at + 1)) {
    if (at > 0 && is_hint_word_char(lowered[at - 1])) continue;
    std::size_t next = at + key.size();
    while (next < lowered.size() && (lowered[next] == ' ' || lowered[next] == '\t')) ++next;
    if (next < lowered.size() && lowered[next] == '=') return true;
  }
  return false;
}

}  // namespace

bool connection_hint_carries_password(std::string_view hint) {
  if (url_userinfo_has_password(hint)) return true;
  const std::string lowered = hint_lowercase(hint);
  constexpr std::array<std::string_view, 3> kPasswordKeys = {"password", "passwd", "pwd"};
  for (std::string_view key : kPasswordKeys) {
    if (has_key_value_pair(lowered, key)) return true;
  }
  return false;
}

void require_credential_free_connection_hint(std::string_view hint) {
  if (connection_hint_carries_password(hint) || spec::looks_like_secret(hint)) {
    throw data_validation_error(
        "SqlInterface connection_hint must not hold a password or other secret: keep credentials in an operator "
        "connection and give its name as the hint");
  }
}

}  // namespace velk::python
