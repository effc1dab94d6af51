#include "spec/prompt/text_variables.hpp"

#include <functional>
#include <optional>
#include <unordered_set>

#include "base/value/key_hash.hpp"

namespace velk::spec {

namespace {

bool starts_variable_name(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool continues_variable_name(char c) { return starts_variable_name(c) || (c >= '0' && c <= '9'); }

// The length of the identifier at `at` followed by `close`, or none.
std::optional<std::size_t> identifier_before(std::string_view text, std::size_t at, std::string_view close) {
  if (at >= text.size() || !starts_variable_name(text[at])) return std::nullopt;
  std::size_t end = at + 1;
  while (end < text.size() && continues_variable_name(text[end])) ++end;
  if (text.substr(end, close.size()) != close) return std::nullopt;
  return end - at;
}

}  // namespace

std::vector<std::string> find_text_variables(std::string_view text) {
  std::vector<std::string> names;
  std::unordered_set<std::string, json::NameHash, std::equal_to<>> seen;
  std::size_t at = 0;
  while (at + 1 < text.size()) {
    const bool dollar = text[at] == '$' && text[at + 1] == '{';
    const bool braces = text[at] == '{' && text[at + 1] == '{';
    const std::string_view close = dollar ? "}" : "}}";
    const auto length = dollar || braces ? identifier_before(text, at + 2, close) : std::nullopt;
    if (!length) {
      ++at;
      continue;
    }
    std::string name(text.substr(at + 2, *length));
    if (seen.insert(name).second) names.push_back(std::move(name));
    at += 2 + *length + close.size();
  }
  return names;
}

std::vector<std::string> collect_text_variables(const drune::ProviderRequest& request) {
  std::string text;
  drune::write_provider_request_text(request, text);
  return find_text_variables(text);
}

}  // namespace velk::spec
