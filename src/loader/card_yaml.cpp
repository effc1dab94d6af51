#include "loader/card_yaml.hpp"

#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/json/float_text.hpp"
#include "base/record/messages.hpp"
#include "base/text/debug.hpp"
#include "base/value/key_hash.hpp"
#include "base/yaml/scalar.hpp"
#include "base/yaml/yaml_error.hpp"

namespace velk::loader {
namespace {

using yaml::Node;
using yaml::ScalarValue;

// Mappings up to this size are searched for a repeated key pair by pair;
// larger ones through a hashed set, so that a hostile mapping stays linear.
constexpr std::size_t kPairwiseKeys = 16;

// Where a node stands, rendered only when a failure names it.
struct DocumentPlace {
  const DocumentPlace* parent = nullptr;
  const std::string* key = nullptr;
  std::size_t index = 0;

  std::string path() const {
    if (parent == nullptr) return {};
    const std::string above = parent->path();
    return key != nullptr ? yaml::child_path(above, *key) : yaml::element_path(above, index);
  }
};

ScalarValue typed_scalar(const Node& scalar, const DocumentPlace& place) {
  try {
    return yaml::scalar_type(scalar);
  } catch (const yaml::YamlError& error) {
    throw yaml::YamlError(error.message(), scalar.mark, place.path());
  }
}

void append_counted(std::string& out, std::string_view text) {
  out += std::to_string(text.size());
  out += ':';
  out += text;
}

// A text that two keys share exactly when they are equal nodes.
void append_key_identity(std::string& out, const Node& node) {
  if (node.has_local_tag()) {
    out += '!';
    append_counted(out, node.tag);
  }
  if (node.is_sequence()) {
    out += '[';
    out += std::to_string(node.items.size());
    for (const Node& item : node.items) append_key_identity(out, item);
    return;
  }
  if (node.is_mapping()) {
    out += '{';
    out += std::to_string(node.entries.size());
    for (const auto& entry : node.entries) {
      append_key_identity(out, entry.key);
      append_key_identity(out, entry.value);
    }
    return;
  }
  const ScalarValue value = yaml::scalar_type(node);
  switch (value.kind) {
    case ScalarValue::Kind::kNull: out += 'n'; return;
    case ScalarValue::Kind::kBoolean: out += value.boolean ? "b1" : "b0"; return;
    case ScalarValue::Kind::kUnsigned: out += 'u' + std::to_string(value.unsigned_value) + ';'; return;
    case ScalarValue::Kind::kSigned: out += 's' + std::to_string(value.signed_value) + ';'; return;
    case ScalarValue::Kind::kFloat: out += 'f' + json::f64_found_text(value.float_value) + ';'; return;
    case ScalarValue::Kind::kWideInteger: out += 'w' + value.text + ';'; return;
    case ScalarValue::Kind::kText:
      out += 't';
      append_counted(out, node.text);
      return;
  }
}

std::string key_identity(const Node& key) {
  std::string out;
  append_key_identity(out, key);
  return out;
}

std::string duplicate_key_message(const Node& key) {
  if (key.has_local_tag() || !key.is_scalar()) return "duplicate entry in YAML map";
  const ScalarValue value = yaml::scalar_type(key);
  switch (value.kind) {
    case ScalarValue::Kind::kNull: return "duplicate entry with null key";
    case ScalarValue::Kind::kBoolean:
      return value.boolean ? "duplicate entry with key `true`" : "duplicate entry with key `false`";
    case ScalarValue::Kind::kUnsigned: return "duplicate entry with key " + std::to_string(value.unsigned_value);
    case ScalarValue::Kind::kSigned: return "duplicate entry with key " + std::to_string(value.signed_value);
    case ScalarValue::Kind::kFloat: return "duplicate entry with key " + json::f64_found_text(value.float_value);
    case ScalarValue::Kind::kWideInteger: return "duplicate entry with key " + text::debug_quoted(value.text);
    case ScalarValue::Kind::kText: break;
  }
  return "duplicate entry with key " + text::debug_quoted(key.text);
}

// The first of `count` keys that repeats an earlier one, each key known by
// `identity(i)`, or `count` when none does.
template <typename Identity>
std::size_t first_repeat(std::size_t count, const Identity& identity) {
  if (count <= kPairwiseKeys) {
    for (std::size_t i = 1; i < count; ++i) {
      for (std::size_t j = 0; j < i; ++j) {
        if (identity(i) == identity(j)) return i;
      }
    }
    return count;
  }
  std::unordered_set<std::string_view, json::NameHash, std::equal_to<>> seen;
  seen.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    if (!seen.insert(identity(i)).second) return i;
  }
  return count;
}

// The first key that repeats an earlier one, or nullptr. Keys that are all
// texts without a local tag are equal exactly when their texts are.
const Node* repeated_key(const Node& mapping, bool text_keys) {
  const std::size_t count = mapping.entries.size();
  std::size_t repeat = count;
  if (text_keys) {
    repeat = first_repeat(count, [&](std::size_t i) { return std::string_view(mapping.entries[i].key.text); });
  } else {
    std::vector<std::string> identities;
    identities.reserve(count);
    for (const auto& entry : mapping.entries) identities.push_back(key_identity(entry.key));
    repeat = first_repeat(count, [&](std::size_t i) { return std::string_view(identities[i]); });
  }
  return repeat == count ? nullptr : &mapping.entries[repeat].key;
}

// Checks a scalar and gives its kind.
ScalarValue::Kind check_scalar(const Node& scalar, const DocumentPlace& place) {
  const ScalarValue value = typed_scalar(scalar, place);
  if (value.kind == ScalarValue::Kind::kWideInteger) {
    const bool negative = value.text.front() == '-';
    const std::string found = "integer `" + value.text + (negative ? "` as i128" : "` as u128");
    throw yaml::YamlError(record::invalid_type(found, "any YAML value"), scalar.mark, place.path());
  }
  return value.kind;
}

void check_node(const Node& node, const DocumentPlace& place, CheckedCardDocument& found) {
  if (node.is_scalar()) {
    // A value's type is not needed: only a scalar whose typing can fail or
    // widen is typed.
    if (yaml::may_fail_or_widen(node)) check_scalar(node, place);
    return;
  }
  if (node.is_sequence()) {
    for (std::size_t i = 0; i < node.items.size(); ++i) {
      check_node(node.items[i], DocumentPlace{&place, nullptr, i}, found);
    }
    return;
  }
  bool text_keys = true;
  for (std::size_t i = 0; i < node.entries.size(); ++i) {
    const auto& entry = node.entries[i];
    found.tagged_keys = found.tagged_keys || entry.key.has_local_tag();
    if (entry.key.is_scalar()) {
      const bool text = check_scalar(entry.key, place) == ScalarValue::Kind::kText;
      text_keys = text_keys && text && !entry.key.has_local_tag();
    } else {
      check_node(entry.key, place, found);
      text_keys = false;
    }
    const std::string* key = entry.key.is_scalar() ? &entry.key.text : nullptr;
    check_node(entry.value, DocumentPlace{&place, key, i}, found);
  }
  if (const Node* repeated = repeated_key(node, text_keys)) {
    throw yaml::YamlError(duplicate_key_message(*repeated), node.mark, place.path());
  }
}

}  // namespace

CheckedCardDocument check_card_document(const Node& root) {
  CheckedCardDocument found;
  check_node(root, DocumentPlace{}, found);
  return found;
}

LoaderDiagnostic yaml_error_diagnostic(const ReadError& failure, std::filesystem::path card_path) {
  std::optional<DiagnosticLocation> location;
  if (failure.position()) location = DiagnosticLocation{failure.position()->line, failure.position()->column};
  return diagnostic_from_error(spec::VelkError(spec::VelkErrorKind::LoaderYamlSyntax, failure.what()),
                               std::move(card_path), location);
}

}  // namespace velk::loader
