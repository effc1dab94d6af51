#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "spec/identity/gateway_fields.hpp"

namespace velk::spec {
namespace {

template <class F>
std::string gateway_failure(F&& check) {
  try {
    check();
  } catch (const GatewayFieldError& error) {
    return error.what();
  }
  return "<accepted>";
}

TEST(SourceReference, PathHashKey) {
  for (const char* ok : {"vault/app#token", "a#b#c", "a#k?", "a/b/c#k%", "x#\xc3\xa9"}) {
    EXPECT_EQ(parse_source_reference(ok), ok);
  }
  const std::string message =
      "gateway field source.reference is invalid: must be `<path>#<key>` within 1024 bytes: non-empty path "
      "segments other than `.` or `..` without `?`, `#`, `%`, or `\\`, a non-empty key, and no control characters";
  const std::string refused[] = {
      "#key",
      "a/#k",
      "/a#k",
      "a//b#k",
      "a/./b#k",
      "a/../b#k",
      "..#k",
      "a?#k",
      "a%20#k",
      "a\\b#k",
      "a#",
      "a",
      "",
      "a#k\n",
      "a#k\x7f",
      "a\tb#k",
      "a#k\xc2\x85",
      "a#\xff",
      "a#" + std::string(1023, 'k'),
  };
  for (const auto& text : refused) {
    EXPECT_EQ(gateway_failure([&] { parse_source_reference(text); }), message) << text;
  }
  EXPECT_NO_THROW(parse_source_reference("a#" + std::string(1022, 'k')));
}

TEST(AuthHeaderName, LowercasesAllowedNamesAndRefusesReservedOnes) {
  EXPECT_EQ(validate_auth_header_name("X-Api-Key"), "x-api-key");
  EXPECT_EQ(validate_auth_header_name("x-velk-access-token"), "x-velk-access-token");
  EXPECT_EQ(validate_auth_header_name("api-key!#$%&'*+.^_`|~"), "api-key!#$%&'*+.^_`|~");
  EXPECT_EQ(validate_auth_header_name(std::string(128, 'K')), std::string(128, 'k'));

  const std::string reserved = "gateway field auth.header is invalid: names a reserved or security-sensitive header";
  for (const char* name :
       {"Authorization", "TE", "host", "Content-Length", "Velk-Request-Id", "Sec-Fetch-Mode", "Proxy-Foo", "proxy-",
        "X-Forwarded-For", "X-Real-IP", "Velk-Anything", "WWW-Authenticate", "set-cookie", "Transfer-Encoding"}) {
    EXPECT_EQ(gateway_failure([&] { validate_auth_header_name(name); }), reserved) << name;
  }
  const std::string invalid = "gateway field auth.header is invalid: must be a valid HTTP field name";
  for (const std::string& name : {std::string(), std::string("x api"), std::string("x:api"), std::string(129, 'a'),
                                  std::string("x\"y"), std::string("caf\xc3\xa9"), std::string("a(b)")}) {
    EXPECT_EQ(gateway_failure([&] { validate_auth_header_name(name); }), invalid) << name;
  }
}

TEST(NonNegativeDecimal, NormalisesOrRefuses) {
  const std::pair<std::string, std::string> accepted[] = {
      {"0", "0"},     {"000", "0"},      {"007.500", "7.5"},
      {"1.000", "1"}, {"0.05", "0.05"},  {"0.0", "0"},
      {"12", "12"},   {"10.10", "10.1"}, {std::string(64, '9'), std::string(64, '9')},
  };
  for (const auto& [text, normalised] : accepted) {
    EXPECT_EQ(parse_non_negative_decimal(text), normalised) << text;
  }
  const std::string message = "gateway field decimal is invalid: must be a non-negative decimal";
  for (const std::string& text : {std::string(".5"), std::string("5."), std::string("-1"), std::string("+1"),
                                  std::string("1e3"), std::string("1.2.3"), std::string(""), std::string(" 1"),
                                  std::string("1 "), std::string("."), std::string(65, '1')}) {
    EXPECT_EQ(gateway_failure([&] { parse_non_negative_decimal(text); }), message) << text;
  }
}

TEST(VertexProjectLocation, AllowsAlphanumericsDashAndUnderscore) {
  EXPECT_EQ(validate_vertex_project_location("my-project_1"), "my-project_1");
  EXPECT_EQ(validate_vertex_project_location(std::string(128, 'l')), std::string(128, 'l'));
  const std::string message =
      "gateway field adapter.vertex is invalid: project and location must be 1..=128 ASCII alphanumerics, '-' or '_'";
  for (const std::string& text : {std::string(129, 'l'), std::string("my.project"), std::string(""),
                                  std::string("us central1"), std::string("\xc3\xa9u")}) {
    EXPECT_EQ(gateway_failure([&] { validate_vertex_project_location(text); }), message) << text;
  }
}

TEST(AdapterCapabilities, ChecksModelsThenOperations) {
  using Op = GatewayOperation;
  using Adapter = GatewayAdapterKind;
  using Models = std::optional<std::vector<std::string>>;
  using Ops = std::optional<std::set<Op>>;
  const std::string unserved =
      "gateway field capabilities is invalid: declares an operation the adapter does not serve";

  struct Case {
    Adapter adapter;
    Models models;
    Ops ops;
    std::string outcome;
  };
  const Case cases[] = {
      {Adapter::OpenAi, std::nullopt, std::nullopt, "<accepted>"},
      {Adapter::OpenAi, Models{{"gpt", "gpt-mini"}}, Ops{{Op::ChatCompletions, Op::Batches, Op::Audio}}, "<accepted>"},
      {Adapter::OpenAi, std::nullopt, Ops{{Op::SystemOne}}, unserved},
      {Adapter::OpenAiCompatible, std::nullopt, Ops{{Op::Embeddings, Op::SystemOne}}, unserved},
      {Adapter::Kuv, std::nullopt, Ops{{Op::ChatCompletions, Op::SystemOne}}, "<accepted>"},
      {Adapter::Kuv, std::nullopt, Ops{{Op::Responses}}, unserved},
      {Adapter::Vertex, std::nullopt, Ops{{Op::Embeddings}}, unserved},
      {Adapter::Anthropic, std::nullopt, Ops{{Op::ChatCompletions}}, "<accepted>"},
      {Adapter::Gemini, std::nullopt, Ops{{Op::Images}}, unserved},
      {Adapter::Gemini, std::nullopt, Ops{std::set<Op>{}},
       "gateway field capabilities is invalid: must be omitted or declare at least one operation"},
      {Adapter::OpenAi, Models{std::vector<std::string>{}}, std::nullopt,
       "gateway field models is invalid: must be omitted or list at least one model"},
      // The models check comes first.
      {Adapter::OpenAi, Models{{"m", "n", "m"}}, Ops{{Op::SystemOne}},
       "gateway field models is invalid: must not list a model twice"},
      {Adapter::OpenAi, Models{{"m", "M"}}, std::nullopt, "<accepted>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(gateway_failure([&] { validate_adapter_capabilities(c.adapter, c.models, c.ops); }), c.outcome)
        << static_cast<int>(c.adapter);
  }
}

TEST(AdapterCapabilities, ServedOperationsTable) {
  const char* const operations[] = {"chat_completions", "responses", "embeddings", "images", "audio",
                                    "batches",          "system_one"};
  // Served operations per adapter, one character per operation in declared order.
  const std::pair<GatewayAdapterKind, const char*> table[] = {
      {GatewayAdapterKind::OpenAi, "1111110"}, {GatewayAdapterKind::Anthropic, "1000000"},
      {GatewayAdapterKind::Gemini, "1000000"}, {GatewayAdapterKind::Vertex, "1000000"},
      {GatewayAdapterKind::Kuv, "1000001"},    {GatewayAdapterKind::OpenAiCompatible, "1111110"},
  };
  for (const auto& [adapter, served] : table) {
    for (std::size_t i = 0; i < 7; ++i) {
      EXPECT_EQ(adapter_serves(adapter, static_cast<GatewayOperation>(i)), served[i] == '1')
          << static_cast<int>(adapter) << " " << operations[i];
    }
  }
}

}  // namespace
}  // namespace velk::spec
