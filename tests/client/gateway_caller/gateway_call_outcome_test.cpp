// A gateway answer's status decides between decoding and error mapping.

#include "client/gateway_caller/gateway_call_outcome.hpp"

#include <gtest/gtest.h>

#include <string>

#include "client/gateway_caller/gateway_error_mapping.hpp"
#include "drune/providers/provider_error.hpp"

namespace velk::client {
namespace {

using drune::GatewayDialect;

constexpr std::string_view kOutcomeKuvAnswer = R"({"model":"d/judge","answers":{}})";

drune::ProviderError outcome_failure(std::uint16_t status, std::string_view body) {
  try {
    gateway_call_outcome(GatewayDialect::KuvSystemOne, status, body);
  } catch (const drune::ProviderError& error) {
    return error;
  }
  ADD_FAILURE() << "status " << status << " gave an answer";
  return drune::ProviderError(drune::ProviderError::Timeout{"none"});
}

TEST(GatewayCallOutcome, SuccessStatusesDecode) {
  for (const std::uint16_t status : {200, 201, 299}) {
    EXPECT_EQ(
        std::get<drune::KuvResponse>(gateway_call_outcome(GatewayDialect::KuvSystemOne, status, kOutcomeKuvAnswer))
            .model,
        "d/judge");
  }
  EXPECT_EQ(outcome_failure(200, "{}").failure(),
            drune::ProviderError::Failure(drune::ProviderError::Decode{
                "velk_gateway", "Velk gateway answer is not the dialect's native response"}));
}

TEST(GatewayCallOutcome, OtherStatusesAreMappedProblems) {
  // A native answer under another status is still a failure.
  for (const std::uint16_t status : {199, 300, 401, 429, 503}) {
    const drune::ProviderError error = outcome_failure(status, kOutcomeKuvAnswer);
    EXPECT_EQ(error.failure(),
              drune::ProviderError::Failure(map_gateway_error(GatewayDialect::KuvSystemOne, status, kOutcomeKuvAnswer)))
        << status;
  }
  const drune::ProviderError limited = outcome_failure(
      429, R"({"error":{"message":"m","type":"t","param":"model","code":"VELK_GATEWAY_429_LIMIT_EXCEEDED"}})");
  EXPECT_EQ(drune::provider_error_code(limited), "VELK_GATEWAY_429_LIMIT_EXCEEDED");
  EXPECT_STREQ(limited.what(), "Gateway limit exceeded");
}

}  // namespace
}  // namespace velk::client
