#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

#include "base/crypto/sha256.hpp"
#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "base/record/sink.hpp"
#include "spec/prompt/canonical_json.hpp"

namespace velk::spec {
namespace {

// What a record writer's calls give through the canonical sink, and through
// a JSON value written canonically.
template <typename Write>
std::pair<std::string, std::string> both_ways(Write write) {
  CanonicalSink canonical;
  write(static_cast<record::Sink&>(canonical));
  record::ValueSink value;
  write(static_cast<record::Sink&>(value));
  return {canonical.take(), write_canonical_json(value.take())};
}

TEST(CanonicalSink, WritesWhatTheValueWouldBe) {
  const auto [direct, through_value] = both_ways([](record::Sink& sink) {
    sink.begin_object();
    sink.key("zeta");
    sink.begin_array();
    sink.single(0.1F);
    sink.double_float(std::numeric_limits<double>::quiet_NaN());
    sink.signed_integer(-3);
    sink.signed_integer(4);
    sink.unsigned_integer(18446744073709551615ULL);
    sink.begin_array();
    sink.end_array();
    sink.begin_object();
    sink.end_object();
    sink.end_array();
    sink.key("a b");
    sink.string("tab\t \"q\" \x01 é");
    sink.key("a");
    sink.json(Json::parse(R"({"y": [1.0, {"b": null, "a": true}], "x": 1e21})"));
    sink.key("dup");
    sink.boolean(false);
    sink.key("dup");
    sink.null();
    sink.end_object();
  });
  EXPECT_EQ(direct, through_value);
  EXPECT_EQ(direct, R"({"a b":"tab\t \"q\" \u0001 é","a":{"x":1e+21,"y":[1,{"a":true,"b":null}]},"dup":null,)"
                    R"("zeta":[0.10000000149011612,null,-3,4,18446744073709551615,[],{}]})");
}

TEST(CanonicalSink, RefusesStoredValuesTooDeepAsTheValueDoes) {
  Json deep = Json::array();
  for (int i = 0; i < json::kMaxValueDepth - 1; ++i) deep = Json::array({std::move(deep)});
  CanonicalSink sink;
  sink.begin_object();
  sink.key("a");
  EXPECT_THROW(sink.json(deep), json::ValueTooDeepError);
}

TEST(CanonicalSink, RefusesKeysAndClosesWithoutTheirContainer) {
  using Misuse = void (*)(CanonicalSink&);
  const Misuse misuses[] = {
      [](CanonicalSink& sink) { sink.key("a"); },
      [](CanonicalSink& sink) { sink.end_object(); },
      [](CanonicalSink& sink) { sink.end_array(); },
      [](CanonicalSink& sink) {
        sink.begin_array();
        sink.key("a");
      },
      [](CanonicalSink& sink) {
        sink.begin_array();
        sink.end_object();
      },
      [](CanonicalSink& sink) {
        sink.begin_object();
        sink.end_array();
      },
  };
  for (const Misuse misuse : misuses) {
    CanonicalSink sink;
    try {
      misuse(sink);
      ADD_FAILURE() << "the misuse was written";
    } catch (const WriteError& error) {
      EXPECT_STREQ(error.what(), "oh no");
    }
  }
}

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

// Each byte as a key on its own and as a text between plain runs longer
// than a word, both ways: the named escapes, every other byte below 0x20 as
// \u00xx in lowercase hex, all else as it is.
TEST(CanonicalJson, EscapesEveryByteAsJsonRequiresOnly) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (int code = 0; code < 256; ++code) {
    const char byte = static_cast<char>(code);
    std::string escaped;
    switch (byte) {
      case '"': escaped = "\\\""; break;
      case '\\': escaped = "\\\\"; break;
      case '\b': escaped = "\\b"; break;
      case '\t': escaped = "\\t"; break;
      case '\n': escaped = "\\n"; break;
      case '\f': escaped = "\\f"; break;
      case '\r': escaped = "\\r"; break;
      default: escaped = code < 0x20 ? std::string("\\u00") + kHex[code >> 4] + kHex[code & 0xF] : std::string(1, byte);
    }
    const std::string key(1, byte);
    const std::string text = std::string(9, 'a') + byte + std::string(9, 'b');
    const auto [direct, through_value] = both_ways([&](record::Sink& sink) {
      sink.begin_object();
      sink.key(key);
      sink.string(text);
      sink.end_object();
    });
    EXPECT_EQ(direct, "{\"" + escaped + "\":\"aaaaaaaaa" + escaped + "bbbbbbbbb\"}") << code;
    EXPECT_EQ(through_value, direct) << code;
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
