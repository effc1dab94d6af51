#include "spec/agent/execution_route.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

std::string route_failure(const Json& value) {
  return velk::testing::outcome_of([&] { record::read_from_value<ExecutionRoute>(value); });
}

TEST(ExecutionRoute, ReadsBothVariantsFromObjectsAndArrays) {
  const ExecutionRoute gateway = VelkGatewayRoute{"prod-east"};
  EXPECT_EQ(record::read_from_value<ExecutionRoute>(Json::parse(R"({"kind": "native"})")),
            ExecutionRoute(NativeRoute{}));
  EXPECT_EQ(record::read_from_value<ExecutionRoute>(Json::parse(R"(["native"])")), ExecutionRoute(NativeRoute{}));
  EXPECT_EQ(
      record::read_from_value<ExecutionRoute>(Json::parse(R"({"deployment": "prod-east", "kind": "velk_gateway"})")),
      gateway);
  EXPECT_EQ(record::read_from_value<ExecutionRoute>(Json::parse(R"(["velk_gateway", "prod-east"])")), gateway);
}

TEST(ExecutionRoute, FailureTexts) {
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"kind": "native", "region": "eu"})", "unknown field `region`, there are no fields"},
      {R"({"kind": "velk_gateway"})", "missing field `deployment`"},
      {R"({"kind": "velk_gateway", "deployment": "Prod"})", "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {R"({"kind": "velk_gateway", "deployment": "ab"})", "identifier must match [a-z][a-z0-9_-]{2,63}"},
      {R"({"kind": "velk_gateway", "deployment": 3})", "invalid type: integer `3`, expected a string"},
      {R"({"kind": "velk_gateway", "deployment": "prod", "zone": 1})", "unknown field `zone`, expected `deployment`"},
      {R"({"deployment": "prod"})", "missing field `kind`"},
      {R"({"kind": "gateway"})", "unknown variant `gateway`, expected `native` or `velk_gateway`"},
      {R"({"kind": 1})", "invalid type: integer `1`, expected variant identifier"},
      {R"("native")", "invalid type: string \"native\", expected internally tagged enum ExecutionRoute"},
      {R"([])", "missing field `kind`"},
      {R"(["velk_gateway"])", "invalid length 0, expected struct variant ExecutionRoute::VelkGateway with 1 element"},
  };
  for (const auto& each : cases) {
    EXPECT_EQ(route_failure(Json::parse(each.json)), each.message) << each.json;
  }
}

}  // namespace
}  // namespace velk::spec
