#include "spec/table/json_schema_table.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/time_bound.hpp"

namespace velk::spec::table {
namespace {

using Kind = DataTypeKind;

// The one column a document with the property `p` gives.
FieldSpec column_of(const char* property_schema, bool required = true) {
  const Json document = {{"properties", {{"p", Json::parse(property_schema)}}},
                         {"required", required ? Json::array({"p"}) : Json::array()}};
  const auto fields = table_fields_from_properties(document, nullptr);
  EXPECT_EQ(fields.size(), 1u);
  return fields.at(0);
}

std::string schema_failure(const Json& document) {
  try {
    table_schema_from_json_schema(document);
    return "accepted";
  } catch (const TableSchemaError& error) {
    EXPECT_TRUE(std::holds_alternative<InvalidSchema>(error.failure()));
    return error.what();
  }
}

TEST(JsonSchemaTable, ColumnTypesAndNullability) {
  struct Case {
    const char* schema;
    bool required;
    DataTypeSpec type;
    bool nullable;
  };
  const auto item = [](Kind kind, bool nullable) {
    return DataTypeSpec::list(FieldSpec{"item", DataTypeSpec::of(kind), nullable, {}});
  };
  const Case cases[] = {
      {R"({"type": "integer"})", true, DataTypeSpec::of(Kind::Int64), false},
      {R"({"type": "integer"})", false, DataTypeSpec::of(Kind::Int64), true},
      {R"({"type": ["integer", "null"]})", true, DataTypeSpec::of(Kind::Int64), true},
      {R"({"type": ["integer", 3]})", true, DataTypeSpec::of(Kind::Int64), true},
      {R"({"type": ["integer", "string"]})", true, DataTypeSpec::of(Kind::Variant), false},
      {R"({"type": ["integer", "string"]})", false, DataTypeSpec::of(Kind::Variant), true},
      {R"({"type": ["integer", "string", "null"]})", true, DataTypeSpec::of(Kind::Variant), true},
      {R"({"anyOf": [{"type": "string"}, {"type": "null"}]})", true, DataTypeSpec::of(Kind::Utf8), true},
      {R"({"oneOf": [{"type": "integer"}, {"type": "string"}]})", true, DataTypeSpec::of(Kind::Variant), false},
      {R"({"anyOf": "x", "oneOf": [{"type": "integer"}, {"type": "string"}], "type": "boolean"})", true,
       DataTypeSpec::of(Kind::Bool), false},
      {R"({})", true, DataTypeSpec::of(Kind::Variant), true},
      {R"(true)", true, DataTypeSpec::of(Kind::Variant), true},
      {R"({"type": 7})", true, DataTypeSpec::of(Kind::Variant), true},
      {R"({"enum": [1, 2]})", true, DataTypeSpec::of(Kind::Utf8), false},
      {R"({"type": "integer", "enum": [1, 2]})", true, DataTypeSpec::of(Kind::Int64), false},
      {R"({"type": "number"})", true, DataTypeSpec::of(Kind::Float64), false},
      {R"({"type": "string", "format": "date"})", true, DataTypeSpec::of(Kind::Date32), false},
      {R"({"type": "string", "format": "date-time"})", true, DataTypeSpec::timestamp(TimeUnit::Microsecond, "+00:00"),
       false},
      {R"({"type": "string", "format": "partial-date-time"})", true,
       DataTypeSpec::timestamp(TimeUnit::Microsecond, std::nullopt), false},
      {R"({"type": "string", "format": "time"})", true, DataTypeSpec::of(Kind::Utf8), false},
      {R"({"type": "string", "format": 3})", true, DataTypeSpec::of(Kind::Utf8), false},
      {R"({"type": "string", "format": "date", "contentMediaType": "application/json"})", true,
       DataTypeSpec::of(Kind::Variant), false},
      {R"({"type": "array"})", true, DataTypeSpec::of(Kind::Variant), false},
      {R"({"type": "array", "items": {"type": "number"}})", true, item(Kind::Float64, false), false},
      {R"({"type": "array", "items": {"type": ["number", "null"]}})", true, item(Kind::Float64, true), false},
      {R"({"type": "object"})", true, DataTypeSpec::of(Kind::Variant), false},
      {R"({"properties": {"x": {"type": "integer"}}})", true, DataTypeSpec::of(Kind::Variant), true},
      {R"({"allOf": [{"type": "boolean"}], "type": "string"})", true, DataTypeSpec::of(Kind::Bool), false},
      {R"({"type": "object", "properties": {"x": {"type": "integer"}}, "required": ["x", 1, "y"]})", true,
       DataTypeSpec::structure({FieldSpec{"x", DataTypeSpec::of(Kind::Int64), false, {}}}), false},
  };
  for (const auto& c : cases) {
    const auto field = column_of(c.schema, c.required);
    EXPECT_EQ(field.data_type, c.type) << c.schema;
    EXPECT_EQ(field.nullable, c.nullable) << c.schema;
    EXPECT_TRUE(field.metadata.empty());
  }
}

TEST(JsonSchemaTable, RootGivesArrowSchemaInDocumentOrder) {
  EXPECT_TRUE(table_schema_from_json_schema(Json::parse(R"({"properties": {}})")).fields.empty());
  const auto schema = table_schema_from_json_schema(Json::parse(
      R"({"type": "object", "title": "t", "additionalProperties": false, "required": ["zeta"],
          "properties": {"zeta": {"type": "integer"}, "alpha": {"type": "string", "format": "timestamp-tz"},
                         "open": {}}})"));
  ASSERT_EQ(schema.fields.size(), 3u);
  EXPECT_EQ(schema.fields[0].name, "zeta");
  EXPECT_FALSE(schema.fields[0].nullable);
  EXPECT_EQ(schema.fields[1].name, "alpha");
  EXPECT_EQ(timestamp_kind_of(schema.fields[1].type), TimestampKind::Tz);
  EXPECT_EQ(schema.fields[2].metadata.at("ARROW:extension:name"), "arrow.parquet.variant");
  EXPECT_TRUE(schema.metadata.empty());
}

TEST(JsonSchemaTable, References) {
  const auto defs = Json::parse(R"({"$defs": {"n": {"type": "integer"}, "a/b": {"type": "boolean"},
                                               "chain": {"$ref": "#/definitions/n"}},
                                    "definitions": {"n": {"type": "string"}},
                                    "properties": {"x": {"$ref": "#/definitions/n", "type": "string"},
                                                   "y": {"$ref": "#/$defs/a/b"}, "z": {"$ref": "#/$defs/chain"},
                                                   "w": {"$ref": 5, "type": "number"}}})");
  const auto schema = table_schema_from_json_schema(defs);
  ASSERT_EQ(schema.fields.size(), 4u);
  EXPECT_EQ(schema.fields[0].type.id, ArrowTypeId::Int64);
  EXPECT_EQ(schema.fields[1].type.id, ArrowTypeId::Boolean);
  EXPECT_EQ(schema.fields[2].type.id, ArrowTypeId::Int64);
  EXPECT_EQ(schema.fields[3].type.id, ArrowTypeId::Float64);
  const auto only_definitions =
      Json::parse(R"({"definitions": {"n": {"type": "string"}}, "properties": {"x": {"$ref": "#/$defs/n"}}})");
  EXPECT_EQ(table_schema_from_json_schema(only_definitions).fields[0].type.id, ArrowTypeId::Utf8);
  // The same definition may be used twice side by side.
  const auto reused = Json::parse(R"({"$defs": {"n": {"type": "integer"}},
      "properties": {"a": {"type": "array", "items": {"$ref": "#/$defs/n"}}, "b": {"$ref": "#/$defs/n"}}})");
  EXPECT_EQ(table_schema_from_json_schema(reused).fields.size(), 2u);
}

TEST(JsonSchemaTable, Refusals) {
  struct Case {
    const char* document;
    const char* message;
  };
  const Case cases[] = {
      {R"([])", "a table schema must be an object with `properties`"},
      {R"({"type": "object"})", "a table schema must be an object with `properties`"},
      {R"({"properties": []})", "`properties` is not an object"},
      {R"({"properties": {"a": {"type": "object", "properties": 3}}})", "`properties` is not an object"},
      {R"({"properties": {}, "additionalProperties": true})",
       "an object allows undeclared keys beside its declared properties; declare a Variant field for open data"},
      {R"({"properties": {"a": {"type": "object", "properties": {}, "additionalProperties": {}}}})",
       "an object allows undeclared keys beside its declared properties; declare a Variant field for open data"},
      {R"({"properties": {"a": false}})", "schema node false admits no value"},
      {R"({"properties": {"a": 5}})", "schema node 5 admits no value"},
      {R"({"properties": {"a": "s"}})", "schema node \"s\" admits no value"},
      {R"({"properties": {"a": {"$ref": "#/properties/b"}}})", "unsupported $ref form: #/properties/b"},
      {R"({"properties": {"a": {"$ref": "#/$defs/missing"}}})", "unresolvable $ref: #/$defs/missing"},
      {R"({"$defs": 1, "definitions": {"n": {}}, "properties": {"a": {"$ref": "#/definitions/n"}}})",
       "unresolvable $ref: #/definitions/n"},
      {R"({"properties": {"a": {"allOf": []}}})", "allOf with more than one member is unsupported"},
      {R"({"properties": {"a": {"allOf": [{}, {}]}}})", "allOf with more than one member is unsupported"},
      {R"({"properties": {"a": {"anyOf": [{"type": "null"}]}}})", "union without a non-null branch"},
      {R"({"properties": {"a": {"anyOf": []}}})", "union without a non-null branch"},
      {R"({"properties": {"a": {"type": ["null"]}}})", "union without a non-null branch"},
      {R"({"properties": {"a": {"type": []}}})", "union without a non-null branch"},
      {R"({"properties": {"a": {"type": "null"}}})", "unsupported JSON-Schema type: null"},
      {R"({"properties": {"a": {"type": "Integer"}}})", "unsupported JSON-Schema type: Integer"},
      {R"({"properties": {"a": {"type": "array", "items": {"type": "date"}}}})", "unsupported JSON-Schema type: date"},
      {R"({"$defs": {"n": {"$ref": "#/$defs/n"}}, "properties": {"a": {"$ref": "#/$defs/n"}}})",
       "cyclic $ref: #/$defs/n"},
      {R"({"$defs": {"node": {"type": "object", "properties": {"next": {"$ref": "#/$defs/node"}}}},
           "properties": {"a": {"$ref": "#/$defs/node"}}})",
       "cyclic $ref: #/$defs/node"},
  };
  for (const auto& c : cases) EXPECT_EQ(schema_failure(Json::parse(c.document)), c.message) << c.document;
}

TEST(JsonSchemaTable, SubschemaEntryPoint) {
  const auto defs = Json::parse(R"({"n": {"type": ["string", "null"]}})");
  const auto [type, nullable] = column_type_from_json_schema(Json::parse(R"({"$ref": "#/$defs/n"})"), &defs);
  EXPECT_EQ(type, DataTypeSpec::of(Kind::Utf8));
  EXPECT_TRUE(nullable);
}

std::string definition_name(int i) { return "d" + std::to_string(i); }
std::string reference_to(int i) { return "#/$defs/" + definition_name(i); }

// Definitions d0 ... d<count - 1>, each made by `body` from the reference to
// the next one; the last is an integer. The root's property `p` refers to d0.
Json chained_document(int count, const std::function<Json(const std::string& next)>& body) {
  Json definitions = Json::object();
  for (int i = 0; i + 1 < count; ++i) definitions[definition_name(i)] = body(reference_to(i + 1));
  definitions[definition_name(count - 1)] = {{"type", "integer"}};
  return {{"$defs", std::move(definitions)}, {"properties", {{"p", {{"$ref", reference_to(0)}}}}}};
}

Json nested_object(const std::string& next) { return {{"type", "object"}, {"properties", {{"x", {{"$ref", next}}}}}}; }

TEST(JsonSchemaTable, ColumnsNestAsDeepAsJsonValues) {
  // p is a struct holding a struct ... 128 levels down to the integer.
  const auto schema = table_schema_from_json_schema(chained_document(129, nested_object));
  ASSERT_EQ(schema.fields.size(), 1u);
  EXPECT_EQ(schema_failure(chained_document(130, nested_object)), "schema nests columns deeper than 128 levels");
  // A chain of 12,000 definitions stops at that depth instead of the stack.
  EXPECT_EQ(schema_failure(chained_document(12000, nested_object)), "schema nests columns deeper than 128 levels");
  const auto nested_list = [](const std::string& next) { return Json{{"type", "array"}, {"items", {{"$ref", next}}}}; };
  EXPECT_EQ(schema_failure(chained_document(12000, nested_list)), "schema nests columns deeper than 128 levels");
}

TEST(JsonSchemaTable, ExpansionThroughReferencesIsBounded) {
  // Each definition holds the next twice: 2^40 columns if expanded.
  const auto doubled = [](const std::string& next) {
    return Json{{"type", "object"}, {"properties", {{"a", {{"$ref", next}}}, {"b", {{"$ref", next}}}}}};
  };
  std::string failure;
  EXPECT_LT(velk::testing::seconds_taken([&] { failure = schema_failure(chained_document(40, doubled)); }),
            velk::testing::kLinearBoundSeconds);
  EXPECT_EQ(failure, "schema expands to more than 100000 subschemas through $ref");
  // 100,000 properties that each follow a chain of 100 references.
  Json document = chained_document(100, [](const std::string& next) { return Json{{"$ref", next}}; });
  for (int i = 0; i < 100000; ++i) document["properties"]["q" + std::to_string(i)] = {{"$ref", reference_to(0)}};
  EXPECT_LT(velk::testing::seconds_taken([&] { failure = schema_failure(document); }),
            velk::testing::kLinearBoundSeconds);
  EXPECT_EQ(failure, "schema expands to more than 100000 subschemas through $ref");
}

TEST(JsonSchemaTable, LongReferenceChainResolvesInLinearTime) {
  const Json document = chained_document(12000, [](const std::string& next) { return Json{{"$ref", next}}; });
  ArrowSchema schema;
  EXPECT_LT(velk::testing::seconds_taken([&] { schema = table_schema_from_json_schema(document); }),
            velk::testing::kLinearBoundSeconds);
  ASSERT_EQ(schema.fields.size(), 1u);
  EXPECT_EQ(schema.fields[0].name, "p");
}

}  // namespace
}  // namespace velk::spec::table
