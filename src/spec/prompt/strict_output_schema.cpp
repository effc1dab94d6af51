#include "spec/prompt/strict_output_schema.hpp"

#include <string_view>

namespace velk::spec {
namespace {

constexpr std::string_view kSchemaMaps[] = {"$defs", "definitions", "properties"};
constexpr std::string_view kSchemaLists[] = {"prefixItems", "anyOf", "oneOf", "allOf"};

bool is_object_schema(const Json& schema) {
  if (schema.contains("properties")) return true;
  const auto type = schema.find("type");
  if (type == schema.end()) return false;
  if (type->is_array()) {
    for (const Json& member : *type) {
      if (member == "object") return true;
    }
    return false;
  }
  return *type == "object";
}

void make_members_strict(Json& schema) {
  for (const std::string_view key : kSchemaMaps) {
    const auto found = schema.find(key);
    if (found == schema.end() || !found->is_object()) continue;
    for (auto& [name, member] : found->items()) make_schema_strict(member);
  }
  for (const std::string_view key : kSchemaLists) {
    const auto found = schema.find(key);
    if (found == schema.end() || !found->is_array()) continue;
    for (Json& member : *found) make_schema_strict(member);
  }
  const auto items = schema.find("items");
  if (items == schema.end()) return;
  if (items->is_array()) {
    for (Json& member : *items) make_schema_strict(member);
  } else {
    make_schema_strict(*items);
  }
}

}  // namespace

void make_schema_strict(Json& schema) {
  if (!schema.is_object()) return;
  make_members_strict(schema);
  if (!is_object_schema(schema)) return;
  schema["additionalProperties"] = false;
  const auto properties = schema.find("properties");
  if (properties == schema.end() || !properties->is_object()) return;
  Json required = Json::array();
  for (const auto& [name, member] : properties->items()) required.push_back(name);
  schema["required"] = std::move(required);
}

}  // namespace velk::spec
