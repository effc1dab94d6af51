#include "spec/model_data/field_spec.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

using velk::testing::failure_of;
using velk::testing::Input;
using velk::testing::read_as;

TEST(FieldSpecReading, MinimalFieldTakesDefaultsAndWritesNullableOnly) {
  const auto fields =
      record::read_from_value<std::vector<FieldSpec>>(Json::parse(R"([{"name": "x", "dtype": "float32"}])"));
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0], (FieldSpec{"x", "float32", {}, false, {}}));
  EXPECT_EQ(record::write_value(fields[0]).dump(), R"({"name":"x","dtype":"float32","nullable":false})");
}

TEST(FieldSpecReading, FullFieldWritesShapeAndSortedExtra) {
  const auto field = read_as<FieldSpec>(Input::Parsed,
                                        R"({"name": "pixels", "dtype": "list<float32>", "unit": 1, "nullable": true,
          "shape": [{"kind": "Dynamic", "value": "batch"}, {"value": 784, "kind": "Fixed"}, {"kind": "Dynamic"}],
          "extra": {"b": "2", "a": "1"}})");
  EXPECT_EQ(field.shape, (std::vector<Dim>{Dim::dynamic("batch"), Dim::fixed(784), Dim::dynamic()}));
  EXPECT_EQ(record::write_value(field).dump(),
            R"({"name":"pixels","dtype":"list<float32>","shape":[{"kind":"Dynamic","value":"batch"},)"
            R"({"kind":"Fixed","value":784},{"kind":"Dynamic","value":null}],"nullable":true,)"
            R"("extra":{"a":"1","b":"2"}})");
}

TEST(FieldSpecReading, ArrayFormReadsLikeObject) {
  EXPECT_EQ(read_as<FieldSpec>(Input::Parsed, R"(["x", "int8"])"),
            read_as<FieldSpec>(Input::Parsed, R"({"name": "x", "dtype": "int8"})"));
  EXPECT_EQ(read_as<FieldSpec>(Input::Parsed, R"(["x", "int8", [["Fixed", 2]], true, {"k": "v"}])").shape,
            std::vector<Dim>{Dim::fixed(2)});
}

struct FieldFailure {
  const char* json;
  const char* message;
};

TEST(FieldSpecReading, Refusals) {
  const FieldFailure cases[] = {
      {R"({"name": "x"})", "missing field `dtype`"},
      {R"({})", "missing field `name`"},
      {R"({"dtype": "int8"})", "missing field `name`"},
      {R"([])", "invalid length 0, expected struct FieldSpec with 5 elements"},
      {R"(["x"])", "invalid length 1, expected struct FieldSpec with 5 elements"},
      {R"(["x", "int8", [], false, {}, 1])", "invalid length 6, expected fewer elements in array"},
      {R"(3)", "invalid type: integer `3`, expected struct FieldSpec"},
      {R"({"name": "x", "dtype": 1})", "invalid type: integer `1`, expected a string"},
      {R"({"name": "x", "dtype": "int8", "shape": null})", "invalid type: null, expected a sequence"},
      {R"({"name": "x", "dtype": "int8", "nullable": "no"})", "invalid type: string \"no\", expected a boolean"},
      {R"({"name": "x", "dtype": "int8", "extra": null})", "invalid type: null, expected a map"},
      {R"({"name": "x", "dtype": "int8", "extra": {"a": 3}})", "invalid type: integer `3`, expected a string"},
      {R"({"name": 7, "dtype": "int8"})", "invalid type: integer `7`, expected a string"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_of<FieldSpec>(Input::Parsed, c.json), c.message) << c.json;
  EXPECT_THROW(record::read_from_value<std::vector<FieldSpec>>(Json::parse(R"({"name": "x"})")), ReadError);
}

TEST(FieldName, RuleWithMinimumLengthOne) {
  const std::string longest(64, 'a');
  for (const std::string& name : {std::string("x"), std::string("a1"), std::string("petal-length"), longest}) {
    EXPECT_EQ((record::read_from_value<std::string, ShortNameCodec>(Json(name))), name);
  }
  for (const std::string& name :
       {std::string(), std::string("Age"), std::string("2d"), std::string("\xC3\xA9t"), std::string(65, 'a')}) {
    try {
      record::read_from_value<std::string, ShortNameCodec>(Json(name));
      ADD_FAILURE() << name;
    } catch (const ReadError& error) {
      EXPECT_STREQ(error.what(), "identifier must match [a-z][a-z0-9_-]{2,63}");
    }
  }
  EXPECT_THROW((record::read_from_value<std::string, ShortNameCodec>(Json(5))), ReadError);
}

TEST(DimReading, FormsAndRefusals) {
  EXPECT_EQ(read_as<Dim>(Input::Parsed, R"({"kind": "Fixed", "value": 3})"), Dim::fixed(3));
  EXPECT_EQ(read_as<Dim>(Input::Parsed, R"({"value": 3, "kind": "Fixed"})"), Dim::fixed(3));
  EXPECT_EQ(read_as<Dim>(Input::Parsed, R"(["Fixed", 3])"), Dim::fixed(3));
  EXPECT_EQ(read_as<Dim>(Input::Parsed, R"({"kind": "Fixed", "value": -1})"), Dim::fixed(-1));
  EXPECT_EQ(read_as<Dim>(Input::Parsed, R"({"kind": {"Dynamic": null}, "value": null})"), Dim::dynamic());
  EXPECT_EQ(read_as<Dim>(Input::Parsed, R"({"kind": "Dynamic", "value": "batch"})"), Dim::dynamic("batch"));
  const FieldFailure cases[] = {
      {R"({"kind": "Fixed", "value": 3.0})", "invalid type: floating point `3.0`, expected i64"},
      {R"({"kind": "Fixed", "value": 9223372036854775808})",
       "invalid value: integer `9223372036854775808`, expected i64"},
      {R"({"kind": "Fixed"})", "missing field `value`"},
      {R"({"kind": "fixed", "value": 3})", "unknown variant `fixed`, expected `Fixed` or `Dynamic`"},
      {R"({"value": 3})", "missing field `kind`"},
      {R"({"kind": {"Fixed": null, "x": null}, "value": 3})", "invalid value: map, expected map with a single key"},
      {R"({"kind": 1, "value": 3})", "invalid type: integer `1`, expected string or map"},
      {R"({"kind": "Dynamic", "value": 5})", "invalid type: integer `5`, expected a string"},
      {R"([])", "invalid length 0, expected adjacently tagged enum Dim"},
      {R"(["Fixed"])", "invalid length 1, expected adjacently tagged enum Dim"},
      {R"(["Fixed", 3, 4])", "invalid length 3, expected fewer elements in array"},
      {R"([3, 3])", "invalid type: integer `3`, expected variant identifier"},
      {R"("Fixed")", "invalid type: string \"Fixed\", expected adjacently tagged enum Dim"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_of<Dim>(Input::Parsed, c.json), c.message) << c.json;
}

TEST(SignatureReading, BothListsRequiredInOrder) {
  EXPECT_EQ(failure_of<ModelSignature>(Input::Parsed, R"({})"), "missing field `inputs`");
  EXPECT_EQ(failure_of<ModelSignature>(Input::Parsed, R"({"inputs": []})"), "missing field `outputs`");
  EXPECT_EQ(failure_of<ModelSignature>(Input::Parsed, R"([[]])"),
            "invalid length 1, expected struct ModelSignature with 2 elements");
  EXPECT_EQ(failure_of<ModelSignature>(Input::Parsed, R"("x")"),
            "invalid type: string \"x\", expected struct ModelSignature");
  const auto signature = read_as<ModelSignature>(Input::Parsed, R"([[["a", "int8"]], [["b", "utf8"]]])");
  EXPECT_EQ(record::write_value(signature).dump(), R"({"inputs":[{"name":"a","dtype":"int8","nullable":false}],)"
                                                   R"("outputs":[{"name":"b","dtype":"utf8","nullable":false}]})");
}

}  // namespace
}  // namespace velk::spec
