#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/json/json_reader.hpp"
#include "client/gateway_admin/fallback_policy_records.hpp"
#include "client/gateway_admin/gateway_capability.hpp"
#include "client/gateway_admin/provider_deployment_records.hpp"
#include "support/read_outcome.hpp"

namespace velk::client {
namespace {

using spec::GatewayOperation;

constexpr char kExpectedNames[] =
    "expected one of `chat_completions`, `responses`, `embeddings`, `images`, `audio`, `batches`, `system_one`";

TEST(GatewayCapabilityTest, EachCapabilityIsTheStringOfItsName) {
  const std::pair<GatewayOperation, const char*> names[] = {
      {GatewayOperation::ChatCompletions, "chat_completions"},
      {GatewayOperation::Responses, "responses"},
      {GatewayOperation::Embeddings, "embeddings"},
      {GatewayOperation::Images, "images"},
      {GatewayOperation::Audio, "audio"},
      {GatewayOperation::Batches, "batches"},
      {GatewayOperation::SystemOne, "system_one"},
  };
  for (const auto& [operation, name] : names) {
    EXPECT_EQ(match_gateway_operation(operation), Json(name));
    EXPECT_EQ(read_capability_variant(name, nullptr), operation) << name;
  }
}

TEST(GatewayCapabilityTest, ANameReadsOnlyExactlyAndItsContentOnlyWhenNull) {
  const struct {
    const char* name;
    const char* content;  // JSON text, or none
    std::string outcome;
  } cases[] = {
      {"images", nullptr, "read"},
      {"images", "null", "read"},
      {"images", "{}", "invalid type: map, expected unit"},
      {"images", R"({"size":1})", "invalid type: map, expected unit"},
      {"images", "[]", "invalid type: sequence, expected unit"},
      {"images", "0", "invalid type: integer `0`, expected unit"},
      {"images", "-1.5", "invalid type: floating point `-1.5`, expected unit"},
      {"images", R"("x")", R"(invalid type: string "x", expected unit)"},
      {"images", "false", "invalid type: boolean `false`, expected unit"},
      {"Images", nullptr, std::string("unknown variant `Images`, ") + kExpectedNames},
      {"image", "null", std::string("unknown variant `image`, ") + kExpectedNames},
      {"", nullptr, std::string("unknown variant ``, ") + kExpectedNames},
      {"chat", "{}", std::string("unknown variant `chat`, ") + kExpectedNames},
  };
  for (const auto& c : cases) {
    const Json content = c.content != nullptr ? Json::parse(c.content) : Json();
    EXPECT_EQ(
        velk::testing::outcome_of([&] { read_capability_variant(c.name, c.content != nullptr ? &content : nullptr); }),
        c.outcome)
        << c.name << " " << (c.content != nullptr ? c.content : "(none)");
  }
}

// The records read from JSON values hand a capability, as a name or as a
// one-member object, to the reader above; their writers write its value.
TEST(GatewayCapabilityTest, TheGatewayRecordsReadAndWriteCapabilitiesThroughIt) {
  const ProviderDeployment deployment = provider_deployment_from_json_value(json::parse_json_text(
      R"({"name":"primary","adapter":"openai","auth":"none","capabilities":[{"images":null},"responses"]})"));
  EXPECT_EQ(deployment.capabilities, (std::set{GatewayOperation::Responses, GatewayOperation::Images}));
  EXPECT_EQ(provider_deployment_to_json_value(deployment).at("capabilities"), Json::parse(R"(["responses","images"])"));

  const auto fallback_outcome = [](const char* operation) {
    return velk::testing::outcome_of([&] {
      fallback_policy_from_json_value(json::parse_json_text(R"({"rules":[{"scope":{"operation":{"operation":)" +
                                                            std::string(operation) + R"(}},"candidates":[]}]})"));
    });
  };
  EXPECT_EQ(fallback_outcome(R"({"audio":null})"), "read");
  EXPECT_EQ(fallback_outcome(R"({"audio":{"x":1}})"), "invalid type: map, expected unit");
  EXPECT_EQ(fallback_outcome(R"({"audio":null,"images":null})"), "invalid value: map, expected map with a single key");
  EXPECT_EQ(fallback_outcome(R"("Audio")"), std::string("unknown variant `Audio`, ") + kExpectedNames);
  EXPECT_EQ(fallback_outcome("3"), "invalid type: integer `3`, expected string or map");

  const GatewayFallbackPolicy policy{{FallbackRule{OperationScope{GatewayOperation::SystemOne}, {}}}};
  EXPECT_EQ(fallback_policy_to_json_value(policy).dump(),
            R"({"rules":[{"scope":{"operation":{"operation":"system_one"}},"candidates":[]}]})");
  EXPECT_EQ(write_fallback_policy_json(policy),
            R"({"rules":[{"scope":{"operation":{"operation":"system_one"}},"candidates":[]}]})");
}

// The text reader reads the same names with its place.
TEST(GatewayCapabilityTest, TheTextReaderKeepsTheNamesAndAddsItsPlace) {
  EXPECT_EQ(read_fallback_policy_json(R"({"rules":[{"scope":{"operation":{"operation":{"images":null}}},)"
                                      R"("candidates":[]}]})"),
            (GatewayFallbackPolicy{{FallbackRule{OperationScope{GatewayOperation::Images}, {}}}}));
  EXPECT_EQ(
      velk::testing::outcome_of([] {
        read_fallback_policy_json(R"({"rules":[{"scope":{"operation":{"operation":"Images"}},"candidates":[]}]})");
      }),
      std::string("unknown variant `Images`, ") + kExpectedNames + " at line 1 column 53");
}

}  // namespace
}  // namespace velk::client
