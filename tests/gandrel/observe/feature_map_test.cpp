// The drift feature model: the literal guard, the value pass before the
// name pass, the projection of each kind and the canonical float text
// (checked against pyarrow's cast of the same values).

#include "gandrel/observe/feature_map.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json/json_reader.hpp"
#include "gandrel/observe/observation_input.hpp"
#include "spec/error/velk_error.hpp"
#include "support/oracle.hpp"

namespace velk::gandrel::observe::feature_map_tests {
namespace {

// The message and details of the refusal of reading `text`, or "accepted".
std::pair<std::string, std::string> refusal(const std::string& text) {
  try {
    check_feature_integer_literals(text);
    read_feature_map(parse_observation_json(text, "drift features"));
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(spec::error_code_str(error), "VELK_SDK_400_INVALID_OBSERVATION") << text;
    return {error.message(), error.details().dump()};
  }
  return {"accepted", ""};
}

TEST(FeatureMap, RefusesInputInTheOrderOfItsChecks) {
  const std::string exceeds = "integer feature exceeds exact Float64 range";
  const std::string bad_value = "feature values must be boolean, integer, finite float, or string";
  const std::string bad_map = "drift features are not a valid feature map";
  const std::string identifier = R"({"source":"identifier must match [a-z][a-z0-9_-]{2,63}"})";
  struct Case {
    std::string text, message, details;
  };
  const std::vector<Case> cases{
      {R"({"a": 9007199254740992, "b": -9007199254740992})", "accepted", ""},
      {R"({"a": 9007199254740993})", exceeds, R"({"series":"a","value":9007199254740993})"},
      {R"({"a": -9007199254740993})", exceeds, R"({"series":"a","value":-9007199254740993})"},
      {R"({"a": 18446744073709551615})", exceeds, R"({"series":"a","value":18446744073709551615})"},
      {R"({"a": 18446744073709551616})", exceeds, R"({"series":"a","value":"18446744073709551616"})"},
      {R"({"a": -9223372036854775809})", exceeds, R"({"series":"a","value":"-9223372036854775809"})"},
      // The reader refuses what no finite float holds.
      {R"({"a": 1e400})", "observation input is not valid JSON", ""},
      {"[1]", "drift features must be a JSON object of scalar values", R"({"received":"array"})"},
      {"{}", "drift features must name at least one feature", "null"},
      {R"({"ok": 1, "bad": null})", bad_value, R"({"series":"bad","received":"null"})"},
      {R"({"Bad": 1, "x": [1]})", bad_value, R"({"series":"x","received":"array"})"},
      {R"({"a": 1, "A": 1})", bad_map, identifier},
      {R"({"1a": 1})", bad_map, identifier},
      {R"({"": 1})", bad_map, identifier},
      {"{\"" + std::string(65, 'a') + "\": 1}", bad_map, identifier},
      {"{\"" + std::string(64, 'a') + "\": 1}", "accepted", ""},
      {R"({"a-b_9": true})", "accepted", ""},
      {"{", "observation input is not valid JSON", ""},
  };
  for (const Case& c : cases) {
    const auto [message, details] = refusal(c.text);
    EXPECT_EQ(message, c.message) << c.text;
    if (!c.details.empty()) {
      EXPECT_EQ(details, c.details) << c.text;
    }
  }
}

TEST(FeatureMap, NotJsonNamesTheLabelAndTheReadersPosition) {
  try {
    parse_observation_json("{\n  \"a\": }", "drift features");
    FAIL() << "read";
  } catch (const spec::VelkError& error) {
    EXPECT_EQ(error.details()["field"], "drift features");
    EXPECT_NE(error.details()["source"].get<std::string>().find(" at line 2 column "), std::string::npos);
  }
}

TEST(FeatureMap, KeepsTheLastOfARepeatedNameInNameOrder) {
  const FeatureMap features = read_feature_map(json::parse_json_text(R"({"b": 2, "a": "x", "b": 1.5})"));
  ASSERT_EQ(features.size(), 2u);
  EXPECT_EQ(features.begin()->first, "a");
  EXPECT_EQ(std::get<double>(features.at("b")), 1.5);
}

TEST(FeatureMap, ProjectsEachKind) {
  const FeatureMap features = read_feature_map(json::parse_json_text(R"({"b": true, "i": -12, "f": 1.0, "t": "x"})"));
  EXPECT_EQ(project_feature("b", features.at("b")), (std::pair<Json, Json>{Json(), "true"}));
  EXPECT_EQ(project_feature("i", features.at("i")), (std::pair<Json, Json>{Json(-12.0), "-12"}));
  EXPECT_EQ(project_feature("f", features.at("f")), (std::pair<Json, Json>{Json(1.0), "1"}));
  EXPECT_EQ(project_feature("t", features.at("t")), (std::pair<Json, Json>{Json(), "x"}));
  EXPECT_THROW(project_feature("i", FeatureValue(std::int64_t{kExactFloatIntegerLimit + 1})), spec::VelkError);
  EXPECT_THROW(project_feature("f", FeatureValue(std::nan(""))), spec::VelkError);
}

TEST(FeatureMap, CanonicalFloatTextIsArrowsCast) {
  const std::vector<double> values{1.0,
                                   0.1,
                                   -2.5,
                                   1e20,
                                   1e-5,
                                   1e-6,
                                   1e-7,
                                   1.25e-7,
                                   0.0,
                                   -0.0,
                                   5e-324,
                                   1.7976931348623157e308,
                                   3.14159,
                                   1e9,
                                   1e10,
                                   12345678.5,
                                   9007199254740992.0,
                                   -123456789012.25,
                                   0.000123,
                                   2.0 / 3.0};
  std::string program =
      "import pyarrow as pa, pyarrow.compute as pc\n"
      "for s in pc.cast(pa.array([";
  std::vector<std::string> ours;
  for (const double value : values) {
    char repr[64];
    std::snprintf(repr, sizeof repr, "%.17g", value);
    program += std::string("float('") + repr + "'),";
    ours.push_back(canonical_float_string(value));
  }
  program += "]), pa.string()).to_pylist(): print(s)\n";
  EXPECT_EQ(velk::testing::run_python(program, {}), ours);
}

}  // namespace
}  // namespace velk::gandrel::observe::feature_map_tests
