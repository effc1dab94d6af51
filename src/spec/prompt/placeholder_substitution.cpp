#include "spec/prompt/placeholder_substitution.hpp"

#include <optional>
#include <vector>

namespace velk::spec {
namespace {

bool is_identifier_start(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool is_identifier_part(char c) { return is_identifier_start(c) || (c >= '0' && c <= '9'); }

bool is_identifier(std::string_view name) {
  if (name.empty() || !is_identifier_start(name.front())) return false;
  for (char c : name) {
    if (!is_identifier_part(c)) return false;
  }
  return true;
}

// The position of the first `$` or `{` from `from` on, or the text's size.
std::size_t next_opening(std::string_view text, std::size_t from) {
  while (from < text.size() && text[from] != '$' && text[from] != '{') ++from;
  return from;
}

// A placeholder `${name}` or `{{name}}` with an identifier name.
struct Placeholder {
  std::string_view name;
  std::size_t length = 0;
};

// The placeholder that starts at `at`, if any. Two placeholders never
// overlap: inside one there is no `$`, and a `{` only where no placeholder
// can start.
std::optional<Placeholder> placeholder_at(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size() || text[at + 1] != '{' || (text[at] != '$' && text[at] != '{')) return std::nullopt;
  const std::string_view close = text[at] == '$' ? "}" : "}}";
  const std::size_t start = at + 2;
  if (start >= text.size() || !is_identifier_start(text[start])) return std::nullopt;
  std::size_t end = start + 1;
  while (end < text.size() && is_identifier_part(text[end])) ++end;
  if (text.substr(end, close.size()) != close) return std::nullopt;
  return Placeholder{text.substr(start, end - start), end - at + close.size()};
}

// Replaces the occurrences of `pattern` from left to right in one rebuild.
void replace_all(std::string& text, std::string_view pattern, std::string_view value) {
  std::size_t at = text.find(pattern);
  if (at == std::string::npos) return;
  std::string replaced;
  std::size_t copied = 0;
  for (; at != std::string::npos; at = text.find(pattern, copied)) {
    replaced.append(text, copied, at - copied);
    replaced += value;
    copied = at + pattern.size();
  }
  replaced.append(text, copied);
  text = std::move(replaced);
}

}  // namespace

PlaceholderSubstitution::PlaceholderSubstitution(std::span<const TextBinding> bindings) : bindings_(bindings) {
  for (const TextBinding& binding : bindings) {
    if (value_of(binding.first) == nullptr) first_values_.push_back(binding);
    if (binding.second.find_first_of("${") != std::string_view::npos) values_hold_openings_ = true;
    if (!is_identifier(binding.first)) identifier_names_ = false;
  }
}

const std::string_view* PlaceholderSubstitution::value_of(std::string_view name) const {
  for (const auto& [bound, value] : first_values_) {
    if (bound == name) return &value;
  }
  return nullptr;
}

bool PlaceholderSubstitution::applies_to(std::string_view text) const {
  if (bindings_.empty()) return false;
  if (!identifier_names_) return rewritten(text).has_value();
  for (std::size_t at = next_opening(text, 0); at < text.size();) {
    const auto placeholder = placeholder_at(text, at);
    if (placeholder && value_of(placeholder->name) != nullptr) return true;
    at = next_opening(text, at + (placeholder ? placeholder->length : 1));
  }
  return false;
}

std::optional<std::string> PlaceholderSubstitution::rewritten(std::string_view text) const {
  if (bindings_.empty()) return std::nullopt;
  if (!identifier_names_) {
    std::string result(text);
    rewrite_binding_by_binding(result);
    if (result == text) return std::nullopt;
    return result;
  }
  std::optional<std::string> result;
  std::size_t copied = 0;
  // Whether a `$` or `{` of the text stays in the result.
  bool opening_kept = false;
  for (std::size_t at = next_opening(text, 0); at < text.size();) {
    const auto placeholder = placeholder_at(text, at);
    const std::string_view* value = placeholder ? value_of(placeholder->name) : nullptr;
    if (value != nullptr) {
      if (!result) result.emplace().reserve(text.size() + value->size());
      result->append(text, copied, at - copied);
      *result += *value;
      copied = at + placeholder->length;
    } else {
      opening_kept = true;
    }
    at = next_opening(text, at + (placeholder ? placeholder->length : 1));
  }
  if (!result) return std::nullopt;
  result->append(text, copied);
  // A placeholder of a binding left after the pass was made by an inserted
  // value; the bindings taken one by one may then replace it. Without a `$`
  // or `{` in the result there is none.
  if ((opening_kept || values_hold_openings_) && applies_to(*result)) {
    result->assign(text);
    rewrite_binding_by_binding(*result);
  }
  return result;
}

void PlaceholderSubstitution::rewrite(std::string& text) const {
  if (auto result = rewritten(text)) text = std::move(*result);
}

void PlaceholderSubstitution::rewrite_binding_by_binding(std::string& text) const {
  for (const auto& [name, value] : bindings_) {
    replace_all(text, "${" + std::string(name) + "}", value);
    replace_all(text, "{{" + std::string(name) + "}}", value);
  }
}

void PlaceholderSubstitution::rewrite_strings(Json& value) const {
  // Each string is rewritten on its own, so the walk may take them in any
  // order; it keeps its own list and is safe on a value of any depth.
  std::vector<Json*> pending{&value};
  while (!pending.empty()) {
    Json& next = *pending.back();
    pending.pop_back();
    if (next.is_string()) {
      rewrite(next.get_ref<std::string&>());
    } else if (next.is_array() || next.is_object()) {
      for (auto& element : next) pending.push_back(&element);
    }
  }
}

bool PlaceholderSubstitution::applies_to_strings(const Json& value) const {
  std::vector<const Json*> pending{&value};
  while (!pending.empty()) {
    const Json& next = *pending.back();
    pending.pop_back();
    if (next.is_string()) {
      if (applies_to(next.get_ref<const std::string&>())) return true;
    } else if (next.is_array() || next.is_object()) {
      for (const auto& element : next) pending.push_back(&element);
    }
  }
  return false;
}

}  // namespace velk::spec
