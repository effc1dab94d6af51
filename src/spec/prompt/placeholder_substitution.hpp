#pragma once

// Replacing the text placeholders `${name}` and `{{name}}` of a list of
// bindings in texts.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/value/json.hpp"

namespace velk::spec {

// A variable name and its text. Names need not be declared or distinct.
using TextBinding = std::pair<std::string_view, std::string_view>;

// The bindings, prepared once for any number of texts. The result is
// defined by the bindings taken one after the other: for each binding in
// order, every `${name}` and then every `{{name}}` is replaced, left to
// right; inserted text is not scanned again for the same pattern, but later
// patterns and bindings see it.
//
// A text is rewritten in one pass: every placeholder takes the value of the
// first binding of its name. That is the ordered result unless an inserted
// value leaves a placeholder of a binding in the text (a value holding one,
// or a value that completes one with the text around it); such a text is
// rewritten binding by binding instead. So are all texts when a binding's
// name is not an identifier, since only identifiers are found in one pass.
class PlaceholderSubstitution {
 public:
  // The bindings are borrowed and must outlive the substitution.
  explicit PlaceholderSubstitution(std::span<const TextBinding> bindings);

  // Whether `text` holds a placeholder of a binding, so that rewriting
  // changes it.
  bool applies_to(std::string_view text) const;
  // The rewritten text; none when no placeholder of a binding is in `text`.
  std::optional<std::string> rewritten(std::string_view text) const;
  void rewrite(std::string& text) const;
  // Rewrites every string of `value` (member names excepted).
  void rewrite_strings(Json& value) const;
  // Whether some string of `value` (member names excepted) holds a
  // placeholder of a binding.
  bool applies_to_strings(const Json& value) const;

 private:
  const std::string_view* value_of(std::string_view name) const;
  void rewrite_binding_by_binding(std::string& text) const;

  std::span<const TextBinding> bindings_;
  // The first binding of each name; lists of bindings are short.
  std::vector<TextBinding> first_values_;
  bool identifier_names_ = true;
  // Whether a value holds a `$` or `{`.
  bool values_hold_openings_ = false;
};

}  // namespace velk::spec
