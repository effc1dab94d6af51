#include "spec/table/json_schema_table.hpp"

#include <set>
#include <string_view>
#include <unordered_set>

#include "base/json/json_writer.hpp"
#include "base/json/value_depth.hpp"
#include "base/value/key_hash.hpp"
#include "spec/table/arrow_conversion.hpp"

namespace velk::spec::table {
namespace {

using ColumnType = std::pair<DataTypeSpec, bool>;

// Bounds on what a document may expand to through `$ref`: definitions that
// refer to each other can nest columns without end or double them at every
// level. Columns nest at most as deep as JSON values do; the subschemas
// visited (every subschema resolved and every reference followed) are
// counted against one budget, which also bounds the columns built.
constexpr int kMaxColumnDepth = json::kMaxValueDepth;
constexpr std::size_t kMaxSubschemas = 100000;

[[noreturn]] void fail(std::string message) { throw TableSchemaError(InvalidSchema{std::move(message)}); }

const Json* schema_member(const Json& object, const char* name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

bool is_null_branch(const Json& branch) {
  if (!branch.is_object()) return false;
  const Json* type = schema_member(branch, "type");
  return type && type->is_string() && *type == "null";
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

ColumnType variant(bool nullable) { return {DataTypeSpec::of(DataTypeKind::Variant), nullable}; }

// One derivation over one document's definitions.
class Resolver {
 public:
  explicit Resolver(const Json* definitions) : definitions_(definitions) {}

  std::vector<FieldSpec> fields_of(const Json& object_schema) {
    const Json* properties = schema_member(object_schema, "properties");
    if (properties == nullptr || !properties->is_object()) fail("`properties` is not an object");
    if (const Json* additional = schema_member(object_schema, "additionalProperties");
        additional && !(additional->is_boolean() && !additional->get<bool>())) {
      fail("an object allows undeclared keys beside its declared properties; declare a Variant field for open data");
    }
    std::set<std::string_view> required;
    if (const Json* list = schema_member(object_schema, "required"); list && list->is_array()) {
      for (const auto& name : *list) {
        if (name.is_string()) required.insert(name.get_ref<const std::string&>());
      }
    }
    std::vector<FieldSpec> fields;
    for (const auto& [name, schema] : properties->items()) {
      auto [type, nullable] = resolve(schema);
      fields.push_back(FieldSpec{name, std::move(type), nullable || !required.contains(name), {}});
    }
    return fields;
  }

  ColumnType resolve(const Json& start) {
    const std::size_t active_before = active_.size();
    const Json& schema = follow_references(start);
    ColumnType result = resolve_followed(schema);
    while (active_.size() > active_before) {
      active_names_.erase(active_.back());
      active_.pop_back();
    }
    return result;
  }

 private:
  void count_subschema() {
    if (++subschemas_ > kMaxSubschemas) {
      fail("schema expands to more than " + std::to_string(kMaxSubschemas) + " subschemas through $ref");
    }
  }

  // Follows `$ref` and single-member `allOf` until neither applies. The
  // definitions followed stay active until the subschema is resolved:
  // meeting one again means the document refers to itself, which no table
  // can hold.
  const Json& follow_references(const Json& start) {
    const Json* schema = &start;
    while (true) {
      count_subschema();
      if (!schema->is_object()) return *schema;
      if (const Json* ref = schema_member(*schema, "$ref"); ref && ref->is_string()) {
        schema = &definition(ref->get_ref<const std::string&>());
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

  const Json& definition(const std::string& ref) {
    std::string_view name;
    if (ref.starts_with("#/$defs/")) {
      name = std::string_view(ref).substr(8);
    } else if (ref.starts_with("#/definitions/")) {
      name = std::string_view(ref).substr(14);
    } else {
      fail("unsupported $ref form: " + ref);
    }
    const auto found = definitions_ ? definitions_->find(name) : Json::const_iterator();
    if (definitions_ == nullptr || found == definitions_->end()) fail("unresolvable $ref: " + ref);
    // The view names the key held in the definitions, which outlive it.
    const std::string_view key = found.key();
    if (!active_names_.insert(key).second) fail("cyclic $ref: " + ref);
    active_.push_back(key);
    return *found;
  }

  ColumnType resolve_followed(const Json& schema) {
    if (!schema.is_object()) {
      if (schema.is_boolean() && schema.get<bool>()) return variant(true);
      fail("schema node " + json::compact_json_text(schema) + " admits no value");
    }
    const Json* branches = schema_member(schema, "anyOf");
    if (branches == nullptr) branches = schema_member(schema, "oneOf");
    if (branches && branches->is_array()) return resolve_union(*branches);
    const Json* type = schema_member(schema, "type");
    if (type && type->is_array()) return resolve_type_list(schema, *type);
    if (type == nullptr) {
      if (schema.contains("enum")) return {DataTypeSpec::of(DataTypeKind::Utf8), false};
      return variant(true);
    }
    if (!type->is_string()) return variant(true);
    return resolve_named_type(schema, type->get_ref<const std::string&>());
  }

  ColumnType resolve_union(const Json& branches) {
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
    auto [type, nullable] = resolve(*others[0]);
    return {std::move(type), nullable || has_null};
  }

  // A single type name stands for the schema with that name as its `type`;
  // the schema has no reference or union left, so it is resolved by that
  // name directly.
  ColumnType resolve_type_list(const Json& schema, const Json& types) {
    std::vector<const std::string*> names;
    for (const auto& element : types) {
      if (element.is_string() && element != "null") names.push_back(&element.get_ref<const std::string&>());
    }
    if (names.empty()) fail("union without a non-null branch");
    const bool listed_more = types.size() > names.size();
    if (names.size() >= 2) return variant(listed_more);
    auto [type, nullable] = resolve_named_type(schema, *names[0]);
    return {std::move(type), nullable || listed_more};
  }

  ColumnType resolve_named_type(const Json& schema, const std::string& type) {
    if (type == "boolean") return {DataTypeSpec::of(DataTypeKind::Bool), false};
    if (type == "integer") return {DataTypeSpec::of(DataTypeKind::Int64), false};
    if (type == "number") return {DataTypeSpec::of(DataTypeKind::Float64), false};
    if (type == "string") return {string_column(schema), false};
    if (type == "object") {
      if (!schema.contains("properties")) return variant(false);
      const Nested nested(*this);
      return {DataTypeSpec::structure(fields_of(schema)), false};
    }
    if (type == "array") {
      const Json* items = schema_member(schema, "items");
      if (items == nullptr) return variant(false);
      const Nested nested(*this);
      auto [element, nullable] = resolve(*items);
      return {DataTypeSpec::list(FieldSpec{"item", std::move(element), nullable, {}}), false};
    }
    fail("unsupported JSON-Schema type: " + type);
  }

  // One level of nested columns, for as long as it lives.
  class Nested {
   public:
    explicit Nested(Resolver& resolver) : resolver_(resolver) {
      if (++resolver_.depth_ > kMaxColumnDepth) {
        fail("schema nests columns deeper than " + std::to_string(kMaxColumnDepth) + " levels");
      }
    }
    Nested(const Nested&) = delete;
    Nested& operator=(const Nested&) = delete;
    ~Nested() { --resolver_.depth_; }

   private:
    Resolver& resolver_;
  };

  const Json* definitions_;
  std::vector<std::string_view> active_;
  std::unordered_set<std::string_view, json::NameHash> active_names_;
  int depth_ = 0;
  std::size_t subschemas_ = 0;
};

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
  return Resolver(definitions).fields_of(object_schema);
}

std::pair<DataTypeSpec, bool> column_type_from_json_schema(const Json& schema, const Json* definitions) {
  return Resolver(definitions).resolve(schema);
}

}  // namespace velk::spec::table
