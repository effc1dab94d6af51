#include "base/record/yaml_value.hpp"

#include <cmath>

namespace velk::record {

Json json_scalar_of(const yaml::ScalarValue& scalar) {
  switch (scalar.kind) {
    case yaml::ScalarValue::Kind::kBoolean: return scalar.boolean;
    case yaml::ScalarValue::Kind::kUnsigned: return scalar.unsigned_value;
    case yaml::ScalarValue::Kind::kSigned: return scalar.signed_value;
    // JSON has no infinities or NaN: a held value takes null in their place.
    case yaml::ScalarValue::Kind::kFloat: return std::isfinite(scalar.float_value) ? Json(scalar.float_value) : Json();
    case yaml::ScalarValue::Kind::kNull:
    case yaml::ScalarValue::Kind::kWideInteger:
    case yaml::ScalarValue::Kind::kText: break;
  }
  return Json();
}

Json json_value_of(const yaml::Node& node) {
  if (node.is_scalar()) {
    const yaml::ScalarValue scalar = yaml::scalar_type(node);
    return scalar.kind == yaml::ScalarValue::Kind::kText ? Json(node.text) : json_scalar_of(scalar);
  }
  if (node.is_sequence()) {
    Json value = Json::array();
    value.get_ref<Json::array_t&>().reserve(node.items.size());
    for (const yaml::Node& item : node.items) value.push_back(json_value_of(item));
    return value;
  }
  Json value = Json::object();
  for (const yaml::MappingEntry& entry : node.entries) value[entry.key.text] = json_value_of(entry.value);
  return value;
}

}  // namespace velk::record
