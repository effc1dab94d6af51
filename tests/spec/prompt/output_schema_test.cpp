#include "spec/prompt/output_schema.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/json_reader.hpp"
#include "base/json/value_depth.hpp"
#include "spec/prompt/prompt_spec_error.hpp"
#include "support/nested_value.hpp"
#include "support/time_bound.hpp"

namespace velk::spec {
namespace {

using velk::testing::kLinearBoundSeconds;
using velk::testing::seconds_taken;

// "accepted", or the refusal's field and message as its text gives them.
std::string output_schema_outcome(const std::string& schema_text, bool strict = false,
                                  const std::string& field = "response_format") {
  try {
    validate_output_schema(json::parse_json_text(schema_text), field, strict);
    return "accepted";
  } catch (const PromptSpecError& error) {
    EXPECT_EQ(error.code(), PromptSpecError::Code::PromptInvalid);
    return error.what();
  }
}

TEST(OutputSchema, RootMustBeAnObject) {
  for (const char* schema : {"[]", "true", "false", "null", "\"object\"", "5"}) {
    EXPECT_EQ(output_schema_outcome(schema, false, "body.generation_config.response_schema"),
              "invalid prompt field body.generation_config.response_schema: an output schema is a JSON object")
        << schema;
  }
}

TEST(OutputSchema, DraftNamedBySchemaMember) {
  const std::string custom =
      "invalid prompt field response_format.$schema: only the built-in JSON Schema drafts (4, 6, 7, 2019-09, "
      "2020-12) are supported; custom meta-schemas are never fetched";
  const struct {
    std::string declared;
    std::string outcome;
  } cases[] = {
      {"http://json-schema.org/draft-04/schema#", "accepted"},
      {"https://json-schema.org/draft-04/schema", "accepted"},
      {"http://json-schema.org/draft-06/schema", "accepted"},
      {"http://json-schema.org/draft-07/schema#", "accepted"},
      {"https://json-schema.org/draft-07/schema###", "accepted"},
      {"http://json-schema.org/draft/2019-09/schema", "accepted"},
      {"https://json-schema.org/draft/2020-12/schema#", "accepted"},
      {"https://json-schema.org/draft/2020-12/schema/", custom},
      {"https://json-schema.org/draft-05/schema#", custom},
      {"ftp://json-schema.org/draft-07/schema#", custom},
      {"HTTP://json-schema.org/draft-07/schema#", custom},
      {"json-schema.org/draft-07/schema#", custom},
      {"https://example.com/my-meta-schema", custom},
      {"", custom},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(output_schema_outcome(R"({"type": "object", "$schema": )" + Json(c.declared).dump() + "}"), c.outcome)
        << c.declared;
  }
}

// The draft decides what the meta-schema accepts: each of these schemas is
// valid under one draft and not under another.
TEST(OutputSchema, CheckedAgainstTheMetaSchemaOfItsDraft) {
  const std::string draft4 = R"("$schema": "http://json-schema.org/draft-04/schema#")";
  const std::string draft7 = R"("$schema": "http://json-schema.org/draft-07/schema#")";
  const std::string draft2019 = R"("$schema": "https://json-schema.org/draft/2019-09/schema")";
  const struct {
    std::string schema;
    std::string outcome;
  } cases[] = {
      // Draft 4 counts only integers as integers.
      {"{" + draft4 + R"(, "minLength": 1.0})",
       R"(invalid prompt field response_format.minLength: 1.0 is not of type "integer")"},
      {"{" + draft7 + R"(, "minLength": 1.0})", "accepted"},
      {R"({"minLength": -1})", "invalid prompt field response_format.minLength: -1 is less than the minimum of 0"},
      // Draft 4's exclusiveMinimum is a flag that needs minimum; later a bound.
      {"{" + draft4 + R"(, "exclusiveMinimum": true})",
       R"(invalid prompt field response_format: "minimum" is a dependency of "exclusiveMinimum")"},
      {"{" + draft4 + R"(, "exclusiveMinimum": true, "minimum": 3})", "accepted"},
      {"{" + draft7 + R"(, "exclusiveMinimum": true})",
       R"(invalid prompt field response_format.exclusiveMinimum: true is not of type "number")"},
      {"{" + draft4 + R"(, "multipleOf": 0})",
       "invalid prompt field response_format.multipleOf: 0 is less than or equal to the minimum of 0"},
      {R"({"multipleOf": 0.5})", "accepted"},
      // Boolean schemas come with draft 6.
      {"{" + draft4 + R"(, "properties": {"a": true}})",
       R"(invalid prompt field response_format.properties.a: true is not of type "object")"},
      {"{" + draft7 + R"(, "properties": {"a": true}})", "accepted"},
      // Draft 7 takes a list of schemas for items; 2020-12 takes prefixItems.
      {"{" + draft7 + R"(, "items": [{"type": "string"}, {}]})", "accepted"},
      {R"({"items": [{"type": "string"}]})",
       R"(invalid prompt field response_format.items: [...] is not of type "object", "boolean")"},
      {R"({"prefixItems": [{"type": "string"}, {"type": 7}]})",
       "invalid prompt field response_format.prefixItems.1.type: 7 is not valid under any of the given schemas"},
      // Anchors and ids follow the pattern of their draft.
      {R"({"$anchor": "_x"})", "accepted"},
      {"{" + draft2019 + R"(, "$anchor": "_x"})",
       R"(invalid prompt field response_format.$anchor: "_x" does not match "^[A-Za-z][-A-Za-z0-9.:_]*$")"},
      {R"({"$id": "https://example.com/s#frag"})",
       R"(invalid prompt field response_format.$id: "https://example.com/s#frag" does not match "^[^#]*#?$")"},
      {R"({"$id": "https://example.com/s#"})", "accepted"},
      // 2019-09 and 2020-12 reach every subschema through the recursive and
      // dynamic references.
      {"{" + draft2019 + R"(, "$defs": {"a": {"items": {"minItems": "2"}}}})",
       R"(invalid prompt field response_format.$defs.a.items.minItems: "2" is not of type "integer")"},
      {R"({"dependentSchemas": {"a": {"not": {"anyOf": []}}}})",
       "invalid prompt field response_format.dependentSchemas.a.not.anyOf: [] should be non-empty"},
      {R"({"enum": []})", "accepted"},
      {"{" + draft4 + R"(, "enum": []})", "invalid prompt field response_format.enum: [] should be non-empty"},
  };
  for (const auto& c : cases) EXPECT_EQ(output_schema_outcome(c.schema), c.outcome) << c.schema;
}

TEST(OutputSchema, ViolationNamedByItsPlaceInTheSchema) {
  const struct {
    std::string schema;
    std::string outcome;
  } cases[] = {
      {R"({"type": "object", "properties": {"age": {"type": 5}}})",
       "invalid prompt field response_format.properties.age.type: 5 is not valid under any of the given schemas"},
      {R"({"allOf": [{"type": "string"}, {"type": "strin"}]})",
       "invalid prompt field response_format.allOf.1.type: \"strin\" is not valid under any of the given schemas"},
      // Member names are written as they are, dots included.
      {R"({"properties": {"a.b": {"required": "x"}}})",
       R"(invalid prompt field response_format.properties.a.b.required: "x" is not of type "array")"},
      {R"({"type": ["string", "null", "string"]})",
       "invalid prompt field response_format.type: [...] is not valid under any of the given schemas"},
      {R"({"required": ["a", "b", "a"]})",
       "invalid prompt field response_format.required: [...] has non-unique elements"},
      {R"({"required": ["a", 5]})", R"(invalid prompt field response_format.required.1: 5 is not of type "string")"},
      {R"({"dependencies": {"a": ["b", 1]}})",
       R"(invalid prompt field response_format.dependencies.a.1: 1 is not of type "string")"},
      {R"({"dependencies": {"a": "b"}})",
       "invalid prompt field response_format.dependencies.a: \"b\" is not valid under any of the given schemas"},
      {R"({"$vocabulary": {"https://example.com/v": "yes"}})",
       R"(invalid prompt field response_format.$vocabulary.https://example.com/v: "yes" is not of type "boolean")"},
      {R"({"properties": {"a": {"properties": {"b": {"allOf": {}}}}}})",
       R"(invalid prompt field response_format.properties.a.properties.b.allOf: {} is not of type "array")"},
      {R"({"anyOf": []})", "invalid prompt field response_format.anyOf: [] should be non-empty"},
  };
  for (const auto& c : cases) EXPECT_EQ(output_schema_outcome(c.schema), c.outcome) << c.schema;
}

TEST(OutputSchema, SchemaMemberThatIsNoTextIsJudgedBy202012) {
  EXPECT_EQ(output_schema_outcome(R"({"$schema": 5, "type": "object"})"),
            R"(invalid prompt field response_format.$schema: 5 is not of type "string")");
}

TEST(OutputSchema, StrictNeedsARootObjectType) {
  const std::string refusal =
      "invalid prompt field body.text.format.schema.type: strict OpenAI structured output requires a root `type: "
      "object` schema";
  for (const char* schema : {R"({})", R"({"type": "array"})", R"({"type": ["object", "null"]})",
                             R"({"properties": {"type": {"type": "object"}}})"}) {
    EXPECT_EQ(output_schema_outcome(schema, true, "body.text.format.schema"), refusal) << schema;
    EXPECT_EQ(output_schema_outcome(schema, false, "body.text.format.schema"), "accepted") << schema;
  }
  EXPECT_EQ(output_schema_outcome(R"({"type": "object"})", true), "accepted");
  // The meta-schema is checked before the strict rule.
  EXPECT_EQ(output_schema_outcome(R"({"type": "objects"})", true),
            "invalid prompt field response_format.type: \"objects\" is not valid under any of the given schemas");
}

TEST(OutputSchema, EqualNumbersAreEqualWhateverTheirForm) {
  const std::string draft4 = R"("$schema": "http://json-schema.org/draft-04/schema#")";
  const std::string duplicate = "invalid prompt field response_format.enum: [...] has non-unique elements";
  const struct {
    std::string values;
    std::string outcome;
  } cases[] = {
      {"[1, 1.0]", duplicate},
      {"[0, -0.0]", duplicate},
      {"[-3, -3.0]", duplicate},
      {R"([{"a": 1, "b": [2.0]}, {"b": [2], "a": 1.0}])", duplicate},
      {"[1, 1.5, true, \"1\", [1], {\"1\": 1}, null]", "accepted"},
      {"[18446744073709551615, 18446744073709551616.0]", "accepted"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(output_schema_outcome("{" + draft4 + R"(, "enum": )" + c.values + "}"), c.outcome) << c.values;
  }
}

TEST(OutputSchema, TooDeepAValueIsRefused) {
  Json schema = Json::object();
  schema["examples"] = velk::testing::nested_arrays(json::kMaxValueDepth + 1);
  EXPECT_THROW(validate_output_schema(schema, "response_format", false), json::ValueTooDeepError);
}

// Schemas of 100,000 members, elements or levels of failing alternatives.
TEST(OutputSchema, LinearOnWideAndDeepSchemas) {
  constexpr int kCount = 100000;
  std::string properties;
  std::string names;
  for (int i = 0; i < kCount; ++i) {
    properties += std::string(i > 0 ? "," : "") + "\"p" + std::to_string(i) + "\":{\"type\":\"string\"}";
    names += std::string(i > 0 ? "," : "") + "\"p" + std::to_string(i) + "\"";
  }
  const std::string wide = R"({"type":"object","properties":{)" + properties + "},\"required\":[" + names + "]}";
  std::string outcome;
  EXPECT_LT(seconds_taken([&] { outcome = output_schema_outcome(wide); }), kLinearBoundSeconds);
  EXPECT_EQ(outcome, "accepted");
  const std::string repeated = R"({"required":[)" + names + ",\"p4242\"]}";
  EXPECT_LT(seconds_taken([&] { outcome = output_schema_outcome(repeated); }), kLinearBoundSeconds);
  EXPECT_EQ(outcome, "invalid prompt field response_format.required: [...] has non-unique elements");

  // Draft 7 tries each `items` first as a schema, then as a list of them:
  // a failure at the bottom of nested items fails every level's first try.
  std::string deep = R"({"type": "int"})";
  std::string expected_field = "response_format";
  for (int level = 0; level < 60; ++level) {
    deep = R"({"items": )" + deep + "}";
    expected_field += ".items";
  }
  deep.insert(1, R"("$schema": "http://json-schema.org/draft-07/schema#", )");
  EXPECT_LT(seconds_taken([&] { outcome = output_schema_outcome(deep); }), kLinearBoundSeconds);
  EXPECT_EQ(outcome,
            "invalid prompt field " + expected_field + ".type: \"int\" is not valid under any of the given schemas");
}

}  // namespace
}  // namespace velk::spec
