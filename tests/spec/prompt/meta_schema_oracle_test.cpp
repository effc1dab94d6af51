// Schema documents checked against the meta-schema of each built-in draft,
// by us and by Python's jsonschema: both must agree on which documents are
// valid, and where we report a violation jsonschema must see one too.

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "spec/prompt/meta_schema_check.hpp"
#include "support/oracle.hpp"

namespace velk::spec {
namespace {

// Formats are annotations for us; jsonschema asserts them only when given a
// format checker, which this check leaves out.
constexpr const char* kMetaSchemaOracle = R"(
import json, sys
try:
    import jsonschema
except ImportError:
    print("missing")
    sys.exit(0)
classes = {
    "4": jsonschema.Draft4Validator, "6": jsonschema.Draft6Validator, "7": jsonschema.Draft7Validator,
    "2019-09": jsonschema.Draft201909Validator, "2020-12": jsonschema.Draft202012Validator,
}
for line in open(sys.argv[1]):
    case = json.loads(json.loads(line))
    cls = classes[case["draft"]]
    validator = cls(cls.META_SCHEMA)
    paths = []
    def walk(error):
        paths.append([str(step) for step in error.absolute_path])
        for inner in error.context:
            walk(inner)
    errors = list(validator.iter_errors(json.loads(case["schema"])))
    for error in errors:
        walk(error)
    print(json.dumps({"valid": not errors, "paths": paths}))
)";

struct OracleDraft {
  const char* name;
  SchemaDraft draft;
};

constexpr std::array<OracleDraft, 5> kOracleDrafts{{
    {"4", SchemaDraft::Draft4},
    {"6", SchemaDraft::Draft6},
    {"7", SchemaDraft::Draft7},
    {"2019-09", SchemaDraft::Draft201909},
    {"2020-12", SchemaDraft::Draft202012},
}};

// Random schema documents made of the keywords of every draft, their values
// mostly of the expected shape and now and then of another.
class RandomSchemas {
 public:
  explicit RandomSchemas(unsigned seed) : random_(seed) {}

  Json schema(int depth) {
    if (depth > 3 || chance(8)) return pick<Json>({Json(true), Json(false), Json::object(), Json(1)});
    Json result = Json::object();
    const int members = 1 + below(4);
    for (int i = 0; i < members; ++i) {
      const std::string keyword = pick<std::string>(kKeywords);
      result[keyword] = value_for(keyword, depth);
    }
    return result;
  }

 private:
  static inline const std::vector<std::string> kKeywords{
      "type",
      "properties",
      "items",
      "additionalItems",
      "additionalProperties",
      "not",
      "contains",
      "propertyNames",
      "if",
      "then",
      "else",
      "allOf",
      "anyOf",
      "oneOf",
      "prefixItems",
      "required",
      "enum",
      "const",
      "minimum",
      "maximum",
      "exclusiveMinimum",
      "exclusiveMaximum",
      "multipleOf",
      "minLength",
      "maxItems",
      "minItems",
      "minProperties",
      "maxContains",
      "uniqueItems",
      "readOnly",
      "$id",
      "id",
      "$anchor",
      "$dynamicAnchor",
      "$recursiveAnchor",
      "$ref",
      "$dynamicRef",
      "$recursiveRef",
      "dependencies",
      "dependentRequired",
      "dependentSchemas",
      "patternProperties",
      "$defs",
      "definitions",
      "$vocabulary",
      "title",
      "format",
      "pattern",
      "default",
      "examples",
      "$schema",
      "unevaluatedProperties",
      "contentSchema",
      "x-extension",
  };

  int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool chance(int one_in) { return below(one_in) == 0; }
  template <typename T>
  T pick(const std::vector<T>& choices) {
    return choices[static_cast<std::size_t>(below(static_cast<int>(choices.size())))];
  }

  Json scalar() {
    return pick<Json>({Json(nullptr), Json(true), Json(false), Json(0), Json(-1), Json(1), Json(2), Json(1.0),
                       Json(1.5), Json(-0.5), Json("s"), Json("string"), Json("object"), Json("")});
  }

  Json any(int depth) {
    if (depth > 3 || chance(2)) return scalar();
    Json list = Json::array();
    for (int i = below(3); i > 0; --i) list.push_back(any(depth + 1));
    if (chance(2)) return list;
    Json object = Json::object();
    for (const Json& element : list) object[pick<std::string>({"a", "b", "1"})] = element;
    return object;
  }

  Json schemas(int depth) {
    Json list = Json::array();
    for (int i = below(4); i > 0; --i) list.push_back(schema(depth + 1));
    return list;
  }

  Json named_schemas(int depth) {
    Json object = Json::object();
    for (int i = below(4); i > 0; --i) object[pick<std::string>({"a", "b.c", "", "~x/y"})] = schema(depth + 1);
    return object;
  }

  Json names() {
    Json list = Json::array();
    for (int i = below(4); i > 0; --i) list.push_back(chance(8) ? Json(5) : Json(pick<std::string>({"a", "b", "c"})));
    return list;
  }

  Json value_for(const std::string& keyword, int depth) {
    if (chance(10)) return any(depth + 1);
    if (keyword == "type") {
      const std::vector<std::string> types{"string", "null", "integer", "object", "array", "number", "boolean", "str"};
      if (chance(2)) return pick(types);
      Json list = Json::array();
      for (int i = below(4); i > 0; --i) list.push_back(pick(types));
      return list;
    }
    if (keyword == "properties" || keyword == "patternProperties" || keyword == "$defs" || keyword == "definitions" ||
        keyword == "dependentSchemas") {
      return named_schemas(depth);
    }
    if (keyword == "allOf" || keyword == "anyOf" || keyword == "oneOf" || keyword == "prefixItems") {
      return schemas(depth);
    }
    if (keyword == "items") return chance(3) ? schemas(depth) : schema(depth + 1);
    if (keyword == "required") return names();
    if (keyword == "enum") {
      Json list = Json::array();
      for (int i = below(4); i > 0; --i) list.push_back(any(depth + 1));
      return list;
    }
    if (keyword == "dependencies" || keyword == "dependentRequired") {
      Json object = Json::object();
      for (int i = below(3); i > 0; --i)
        object[pick<std::string>({"a", "b"})] = chance(2) ? names() : schema(depth + 1);
      return object;
    }
    if (keyword == "$vocabulary") {
      return Json{{"https://example.com/v", chance(4) ? Json("yes") : Json(true)}};
    }
    if (keyword == "$id" || keyword == "id") {
      return pick<std::string>({"x", "a#b", "#frag", "https://example.com/s#", ""});
    }
    if (keyword == "$anchor" || keyword == "$dynamicAnchor") {
      return pick<std::string>({"_x", "x1", "1x", "a:b", "a.b-c", "a b"});
    }
    if (keyword == "$recursiveAnchor" || keyword == "uniqueItems" || keyword == "readOnly")
      return chance(4) ? scalar() : Json(true);
    if (keyword == "$schema") {
      return pick<Json>({Json("https://json-schema.org/draft/2020-12/schema"), Json("x"), Json(7)});
    }
    if (keyword == "examples") {
      return chance(3) ? any(depth + 1) : Json::array({any(depth + 1)});
    }
    if (keyword == "title" || keyword == "format" || keyword == "pattern" || keyword == "$ref" ||
        keyword == "$dynamicRef" || keyword == "$recursiveRef") {
      return chance(4) ? scalar() : Json("#/a");
    }
    if (keyword == "default" || keyword == "const" || keyword == "x-extension") return any(depth + 1);
    if (keyword == "additionalItems" || keyword == "additionalProperties" || keyword == "not" ||
        keyword == "contains" || keyword == "propertyNames" || keyword == "if" || keyword == "then" ||
        keyword == "else" || keyword == "unevaluatedProperties" || keyword == "contentSchema") {
      return schema(depth + 1);
    }
    // The numeric keywords.
    return scalar();
  }

  std::mt19937 random_;
};

struct OracleCase {
  OracleDraft draft;
  std::string schema_text;
};

TEST(MetaSchemaOracle, AgreesWithJsonschemaOnEveryDraft) {
  std::vector<OracleCase> cases;
  for (const OracleDraft& draft : kOracleDrafts) {
    RandomSchemas random(20240611U + static_cast<unsigned>(draft.draft));
    for (int i = 0; i < 300; ++i) cases.push_back({draft, json::compact_json_text(random.schema(0))});
  }
  std::vector<std::string> inputs;
  for (const OracleCase& c : cases) {
    inputs.push_back(json::compact_json_text(Json{{"draft", c.draft.name}, {"schema", c.schema_text}}));
  }
  const std::vector<std::string> lines = velk::testing::run_python(kMetaSchemaOracle, inputs);
  if (lines.size() == 1 && lines[0] == "missing") GTEST_SKIP() << "the Python package jsonschema is not installed";
  ASSERT_GE(lines.size(), cases.size());
  int invalid = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(std::string(cases[i].draft.name) + " " + cases[i].schema_text);
    const Json theirs = Json::parse(lines[i]);
    const auto ours = find_meta_schema_violation(json::parse_json_text(cases[i].schema_text), cases[i].draft.draft);
    ASSERT_EQ(!ours.has_value(), theirs.at("valid").get<bool>()) << (ours ? ours->message : "valid");
    if (!ours) continue;
    ++invalid;
    bool seen = false;
    for (const Json& path : theirs.at("paths")) seen = seen || path.get<std::vector<std::string>>() == ours->location;
    EXPECT_TRUE(seen) << ours->message << " at " << Json(ours->location).dump() << "; jsonschema: " << theirs.dump();
  }
  // Both kinds of document are well represented.
  EXPECT_GT(invalid, 300);
  EXPECT_LT(invalid, 1200);
}

}  // namespace
}  // namespace velk::spec
