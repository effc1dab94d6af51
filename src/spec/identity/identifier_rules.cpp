#include "spec/identity/identifier_rules.hpp"

#include "base/text/utf8.hpp"
#include "spec/identity/identifier_error.hpp"

namespace velk::spec {

namespace {

bool is_lower(char c) noexcept { return c >= 'a' && c <= 'z'; }
bool is_identifier_digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool is_identifier_letter(char c) noexcept { return is_lower(c) || (c >= 'A' && c <= 'Z'); }

// Lowercase ASCII letters, digits, '_' and '-'.
bool is_token_tail(char c) noexcept { return is_lower(c) || is_identifier_digit(c) || c == '_' || c == '-'; }

bool all_token_tail(std::string_view text) noexcept {
  for (char c : text) {
    if (!is_token_tail(c)) return false;
  }
  return true;
}

}  // namespace

bool is_valid_identifier(std::string_view text, std::size_t min_length) noexcept {
  if (text.size() < min_length || text.size() > 64 || text.empty()) return false;
  return is_lower(text.front()) && all_token_tail(text.substr(1));
}

void is_valid_tenant_slug(std::string_view text) {
  const bool valid = !text.empty() && text.size() <= 63 &&
                     (is_lower(text.front()) || is_identifier_digit(text.front())) && all_token_tail(text.substr(1));
  if (!valid) throw IdentifierError(IdentifierErrorKind::InvalidTenantSlug);
}

void is_valid_model_id(std::string_view text) {
  const IdentifierError failure(IdentifierErrorKind::InvalidModelId);
  if (text.empty() || text.size() > 255) throw failure;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto ch = velk::text::decode_utf8_at(text, pos);
    if (!ch) throw failure;
    const bool control = ch->code_point < 0x20 || (ch->code_point >= 0x7F && ch->code_point <= 0x9F);
    if (control) throw failure;
    pos += ch->length;
  }
}

bool is_valid_variable_name(std::string_view text) noexcept {
  if (text.empty()) return false;
  if (!is_identifier_letter(text.front()) && text.front() != '_') return false;
  for (char c : text.substr(1)) {
    if (!is_identifier_letter(c) && !is_identifier_digit(c) && c != '_') return false;
  }
  return true;
}

}  // namespace velk::spec
