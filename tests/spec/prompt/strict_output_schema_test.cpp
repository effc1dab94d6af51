// Output schemas put into the form strict structured output takes: every
// object schema closed and every property required, wherever it stands.

#include "spec/prompt/strict_output_schema.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velk::spec {
namespace {

struct StrictCase {
  std::string given;
  std::string strict;  // compact JSON, member order included
};

TEST(StrictOutputSchema, ClosesEveryObjectSchemaAndRequiresEveryProperty) {
  const std::vector<StrictCase> cases = {
      // A flat object: members already there keep their place.
      {R"({"type":"object","required":["a"],"properties":{"a":{"type":"string"},"b":{"type":"integer"}}})",
       R"({"type":"object","required":["a","b"],"properties":{"a":{"type":"string"},"b":{"type":"integer"}},)"
       R"("additionalProperties":false})"},
      {R"({"type":"object","additionalProperties":true,"properties":{}})",
       R"({"type":"object","additionalProperties":false,"properties":{},"required":[]})"},
      // Definitions, nested properties, items and the members of anyOf.
      {R"({"$defs":{"Leaf":{"type":"object","properties":{"v":{"type":"integer"}}}},)"
       R"("type":"object","properties":{"inner":{"type":"object","properties":{"x":{"type":"string"}}},)"
       R"("list":{"type":"array","items":{"type":"object","properties":{"y":{"type":"number"}}}},)"
       R"("maybe":{"anyOf":[{"$ref":"#/$defs/Leaf"},{"type":"null"}]}}})",
       R"({"$defs":{"Leaf":{"type":"object","properties":{"v":{"type":"integer"}},"additionalProperties":false,)"
       R"("required":["v"]}},"type":"object","properties":{"inner":{"type":"object","properties":{"x":{"type":"string"}},)"
       R"("additionalProperties":false,"required":["x"]},"list":{"type":"array","items":{"type":"object",)"
       R"("properties":{"y":{"type":"number"}},"additionalProperties":false,"required":["y"]}},)"
       R"("maybe":{"anyOf":[{"$ref":"#/$defs/Leaf"},{"type":"null"}]}},"additionalProperties":false,)"
       R"("required":["inner","list","maybe"]})"},
      // An object schema by its properties alone, or by a type list.
      {R"({"properties":{"a":{}}})", R"({"properties":{"a":{}},"additionalProperties":false,"required":["a"]})"},
      {R"({"type":["object","null"]})", R"({"type":["object","null"],"additionalProperties":false})"},
      // Legacy definitions, oneOf, allOf and prefixItems are walked too.
      {R"({"definitions":{"D":{"type":"object"}},"oneOf":[{"type":"object"}],"allOf":[{"properties":{}}],)"
       R"("prefixItems":[{"type":"object"}]})",
       R"({"definitions":{"D":{"type":"object","additionalProperties":false}},)"
       R"("oneOf":[{"type":"object","additionalProperties":false}],)"
       R"("allOf":[{"properties":{},"additionalProperties":false,"required":[]}],)"
       R"("prefixItems":[{"type":"object","additionalProperties":false}]})"},
      // Schemas that hold no object are left as they are.
      {R"({"type":"array","items":{"type":"string"}})", R"({"type":"array","items":{"type":"string"}})"},
      {R"({"$ref":"#/$defs/X"})", R"({"$ref":"#/$defs/X"})"},
      {"true", "true"},
      {"[1]", "[1]"},
  };
  for (const StrictCase& item : cases) {
    Json schema = Json::parse(item.given);
    make_schema_strict(schema);
    EXPECT_EQ(schema.dump(), item.strict) << item.given;
  }
}

}  // namespace
}  // namespace velk::spec
