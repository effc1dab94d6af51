#include "spec/table/json_schema_table.hpp"

#include <algorithm>
#include <set>

#include "spec/table/arrow_conversion.hpp"

namespace velk::spec::table {
namespace {

using ColumnType = std::pair<DataTypeSpec, bool>;

[[noreturn]] void fail(std::string message) { throw TableSchemaError(InvalidSchema{std::move(message)}); }

// The definitions being resolved on the way down; meeting one again means
// the document refers to itself, which no table can hold.
using ActiveDefinitions = std::vector<std::string>;

std::vector<FieldSpec> fields_of(const Json& object_schema, const Json* definitions, ActiveDefinitions& active);
ColumnType resolve(const Json& schema, const Json* definitions, ActiveDefinitions& active);

ColumnType variant(bool nullable) { return {DataTypeSpec::of(DataTypeKind::Variant), nullable}; }

const Json* schema_member(const Json& object, const char* name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

// Follows `$ref` and single-member `allOf` until neither applies.
const Json& follow_references(const Json& start, const Json* definitions, ActiveDefinitions& active) {
  const Json* schema = &start;
  while (true) {
    if (!schema->is_object()) return *schema;
    if (const Json* ref = schema_member(*schema, "$ref"); ref && ref->is_string()) {
      const auto& text = ref->get_ref<const std::string&>();
      std::string name;
      if (text.starts_with("#/$defs/")) {
        name = text.substr(8);
      } else if (text.starts_with("#/definitions/")) {
        name = text.substr(14);
      } else {
        fail("unsupported $ref form: " + text);
      }
      const auto found = definitions ? definitions->find(name) : Json::const_iterator();
      if (definitions == nullptr || found == definitions->end()) fail("unresolvable $ref: " + text);
      const Json* definition = &*found;
      if (std::find(active.begin(), active.end(), name) != active.end()) fail("cyclic $ref: " + text);
      active.push_back(name);
      schema = definition;
      continue;
    }
    if (const Json* all_of = schema_member(*schema, "allOf"); all_of && all_of->is_array()) {
      if (all_of->size() != 1) fail("allOf with more than one member is unsupported");
      schema = &(*all_of)[0];
      continue;
    }
    return *schema;
  }
}

bool is_null_branch(const Json& branch) {
  if (!branch.is_object()) return false;
  const Json* type = schema_member(branch, "type");
  return type && type->is_string() && *type == "null";
}

ColumnType resolve_union(const Json& branches, const Json* definitions, ActiveDefinitions& active) {
  std::vector<const Json*> others;
  bool has_null = false;
  for (const auto& branch : branches) {
    if (is_null_branch(branch)) {
      has_null = true;
    } else {
      others.push_back(&branch);
    }
  }
  if (others.empty()) fail("union without a non-null branch");
  if (others.size() >= 2) return variant(has_null);
  auto [type, nullable] = resolve(*others[0], definitions, active);
  return {std::move(type), nullable || has_null};
}

ColumnType resolve_type_list(const Json& schema, const Json& types, const Json* definitions,
                             ActiveDefinitions& active) {
  std::vector<std::string> names;
  for (const auto& element : types) {
    if (element.is_string() && element != "null") names.push_back(element.get<std::string>());
  }
  if (names.empty()) fail("union without a non-null branch");
  const bool listed_more = types.size() > names.size();
  if (names.size() >= 2) return variant(listed_more);
  Json single = schema;
  single["type"] = names[0];
  auto [type, nullable] = resolve(single, definitions, active);
  return {std::move(type), nullable || listed_more};
}

DataTypeSpec string_column(const Json& schema) {
  const Json* media = schema_member(schema, "contentMediaType");
  if (media && media->is_string() && *media == "application/json") return DataTypeSpec::of(DataTypeKind::Variant);
  const Json* format = schema_member(schema, "format");
  if (format && format->is_string()) {
    const auto& text = format->get_ref<const std::string&>();
    if (text == "date") return DataTypeSpec::of(DataTypeKind::Date32);
    return timestamp_kind_column_type(timestamp_kind_from_format(text), DataTypeSpec::of(DataTypeKind::Utf8));
  }
  return DataTypeSpec::of(DataTypeKind::Utf8);
}

ColumnType resolve_named_type(const Json& schema, const std::string& type, const Json* definitions,
                              ActiveDefinitions& active) {
  if (type == "boolean") return {DataTypeSpec::of(DataTypeKind::Bool), false};
  if (type == "integer") return {DataTypeSpec::of(DataTypeKind::Int64), false};
  if (type == "number") return {DataTypeSpec::of(DataTypeKind::Float64), false};
  if (type == "string") return {string_column(schema), false};
  if (type == "object") {
    if (!schema.contains("properties")) return variant(false);
    return {DataTypeSpec::structure(fields_of(schema, definitions, active)), false};
  }
  if (type == "array") {
    const Json* items = schema_member(schema, "items");
    if (items == nullptr) return variant(false);
    auto [element, nullable] = resolve(*items, definitions, active);
    return {DataTypeSpec::list(FieldSpec{"item", std::move(element), nullable, {}}), false};
  }
  fail("unsupported JSON-Schema type: " + type);
}

ColumnType resolve(const Json& start, const Json* definitions, ActiveDefinitions& active) {
  const std::size_t depth_before = active.size();
  const Json& schema = follow_references(start, definitions, active);
  ColumnType result = [&]() -> ColumnType {
    if (!schema.is_object()) {
      if (schema.is_boolean() && schema.get<bool>()) return variant(true);
      fail("schema node " + schema.dump() + " admits no value");
    }
    const Json* branches = schema_member(schema, "anyOf");
    if (branches == nullptr) branches = schema_member(schema, "oneOf");
    if (branches && branches->is_array()) return resolve_union(*branches, definitions, active);
    const Json* type = schema_member(schema, "type");
    if (type && type->is_array()) return resolve_type_list(schema, *type, definitions, active);
    if (type == nullptr) {
      if (schema.contains("enum")) return {DataTypeSpec::of(DataTypeKind::Utf8), false};
      return variant(true);
    }
    if (!type->is_string()) return variant(true);
    return resolve_named_type(schema, type->get<std::string>(), definitions, active);
  }();
  active.resize(depth_before);
  return result;
}

std::vector<FieldSpec> fields_of(const Json& object_schema, const Json* definitions, ActiveDefinitions& active) {
  const Json* properties = schema_member(object_schema, "properties");
  if (properties == nullptr || !properties->is_object()) fail("`properties` is not an object");
  if (const Json* additional = schema_member(object_schema, "additionalProperties");
      additional && !(additional->is_boolean() && !additional->get<bool>())) {
    fail("an object allows undeclared keys beside its declared properties; declare a Variant field for open data");
  }
  std::set<std::string> required;
  if (const Json* list = schema_member(object_schema, "required"); list && list->is_array()) {
    for (const auto& name : *list) {
      if (name.is_string()) required.insert(name.get<std::string>());
    }
  }
  std::vector<FieldSpec> fields;
  for (const auto& [name, schema] : properties->items()) {
    auto [type, nullable] = resolve(schema, definitions, active);
    fields.push_back(FieldSpec{name, std::move(type), nullable || !required.contains(name), {}});
  }
  return fields;
}

const Json* definitions_of(const Json& root) {
  const Json* definitions = schema_member(root, "$defs");
  if (definitions == nullptr) definitions = schema_member(root, "definitions");
  return definitions && definitions->is_object() ? definitions : nullptr;
}

}  // namespace

ArrowSchema table_schema_from_json_schema(const Json& document) {
  if (!document.is_object() || !document.contains("properties")) {
    fail("a table schema must be an object with `properties`");
  }
  return arrow_schema_from_field_specs(table_fields_from_properties(document, definitions_of(document)));
}

std::vector<FieldSpec> table_fields_from_properties(const Json& object_schema, const Json* definitions) {
  ActiveDefinitions active;
  return fields_of(object_schema, definitions, active);
}

std::pair<DataTypeSpec, bool> column_type_from_json_schema(const Json& schema, const Json* definitions) {
  ActiveDefinitions active;
  return resolve(schema, definitions, active);
}

}  // namespace velk::spec::table
