#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/crypto/sha256.hpp"
#include "base/json/value_depth.hpp"
#include "spec/prompt/canonical_json.hpp"

namespace velk::spec {
namespace {

TEST(CanonicalJson, WritesValuesInCanonicalForm) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {R"({"provider": "openai", "model": "m"})", R"({"model":"m","provider":"openai"})"},
      {R"({})", R"({})"},
      {R"([])", R"([])"},
      {R"({"b": 1, "a": 2, "B": 3, "_": 4})", R"({"B":3,"_":4,"a":2,"b":1})"},
      {R"({"a": 1, "a b": 2})", R"({"a b":2,"a":1})"},
      {R"({"a": 1, "a!": 2})", R"({"a!":2,"a":1})"},
      {R"({"a#": 1, "a": 2})", R"({"a":2,"a#":1})"},
      {R"({"z": {"y": [3, {"b": 1, "a": null}], "x": true}, "a": false})",
       R"({"a":false,"z":{"x":true,"y":[3,{"a":null,"b":1}]}})"},
      {R"([1.0, -0.0, 0.1, 1e21, 1e-7, 0.000001, 123456789.125, 2, 2.0])",
       R"([1,0,0.1,1e+21,1e-7,0.000001,123456789.125,2,2])"},
      {R"([18446744073709551615, -9223372036854775808, 1152921504606846976])",
       R"([18446744073709551615,-9223372036854775808,1152921504606846976])"},
      {"[\"line\\nbreak\\ttab\\u001f\\\"q\\\\ /\\u00e9\\b\\f\\r\\u007f\"]",
       "[\"line\\nbreak\\ttab\\u001f\\\"q\\\\ /\xc3\xa9\\b\\f\\r\x7f\"]"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write_canonical_json(Json::parse(c.input)), c.expected) << c.input;
  }
}

TEST(CanonicalJson, NonFiniteFloatsAreNull) {
  Json value = Json::object();
  value["temperature"] = std::numeric_limits<double>::infinity();
  value["top_p"] = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(write_canonical_json(value), R"({"temperature":null,"top_p":null})");
}

// Digests checked against Python's hashlib over the same bytes.
TEST(CanonicalJson, DigestsOfKnownValues) {
  EXPECT_EQ(crypto::sha256_hex(write_canonical_json(Json::parse(R"({"provider":"openai","model":"m"})"))),
            "603a66d62d793b303439b33c5e80f1ef156617fe196b23acdbf27a5a79dbf248");
  EXPECT_EQ(crypto::sha256_hex(write_canonical_json(Json::object())),
            "44136fa355b3678a1146ad16f7e8649e94fb4fc21fe77e8310c060f61caaff8a");
}

TEST(CanonicalJson, NestingIsBoundedLikeEveryWriter) {
  const auto nested = [](int levels) {
    Json value = Json::object();
    for (int i = 1; i < levels; ++i) value = Json{{"k", std::move(value)}};
    return value;
  };
  EXPECT_EQ(write_canonical_json(nested(128)).size(), 127 * 5 + 2 + 127);
  EXPECT_THROW(write_canonical_json(nested(129)), json::ValueTooDeepError);
}

}  // namespace
}  // namespace velk::spec
