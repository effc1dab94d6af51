#include "base/yaml/json_from_yaml.hpp"

#include <cmath>

#include "base/record/messages.hpp"
#include "base/yaml/scalar.hpp"
#include "base/yaml/yaml_error.hpp"

namespace velk::yaml {
namespace {

std::string_view kind_name(const Node& node) {
  return node.is_sequence() ? record::kFoundSequence : record::kFoundMap;
}

Json scalar_to_json(const Node& node, const std::string& path) {
  ScalarValue value;
  try {
    value = resolve_scalar(node);
  } catch (const YamlError& error) {
    throw error.with_path(path);
  }
  switch (value.kind) {
    case ScalarValue::Kind::kNull: return nullptr;
    case ScalarValue::Kind::kBoolean: return value.boolean;
    case ScalarValue::Kind::kUnsigned: return value.unsigned_value;
    case ScalarValue::Kind::kSigned: return value.signed_value;
    case ScalarValue::Kind::kFloat:
      if (!std::isfinite(value.float_value)) return nullptr;
      return value.float_value;
    case ScalarValue::Kind::kWideInteger:
      throw YamlError("JSON number out of range", node.mark, path);
    case ScalarValue::Kind::kText: break;
  }
  return value.text;
}

}  // namespace

Json to_json(const Node& node, const std::string& path) {
  if (node.has_local_tag()) {
    throw YamlError("invalid type: enum, expected any valid JSON value", node.mark, path);
  }
  if (node.is_scalar()) return scalar_to_json(node, path);
  if (node.is_sequence()) {
    Json array = Json::array();
    for (std::size_t i = 0; i < node.items.size(); ++i) {
      array.push_back(to_json(node.items[i], element_path(path, i)));
    }
    return array;
  }
  Json object = Json::object();
  for (std::size_t i = 0; i < node.entries.size(); ++i) {
    const MappingEntry& entry = node.entries[i];
    if (!entry.key.is_scalar()) {
      const char* expected = i == 0 ? "a string key" : "a string";
      throw YamlError(record::invalid_type(kind_name(entry.key), expected), entry.key.mark, path);
    }
    object[entry.key.text] = to_json(entry.value, child_path(path, entry.key.text));
  }
  return object;
}

Json to_json(const Document& document) {
  Json value = to_json(document.root);
  if (document.failure) throw *document.failure;
  return value;
}

}  // namespace velk::yaml
