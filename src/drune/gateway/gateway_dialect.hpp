#pragma once

// The dialect of one call through the platform's model gateway: chosen when
// the request is routed, it says how the gateway's answer and its failure
// envelope are read.

#include <cstdint>
#include <string_view>

namespace velk::drune {

enum class GatewayDialect : std::uint8_t {
  OpenAiChat = 0,
  OpenAiResponses = 1,
  AnthropicMessages = 2,
  GoogleGenerateContent = 3,
  KuvSystemOne = 4,
};

// The provider that every failure of a gateway call names, whatever provider
// the prompt names.
inline constexpr std::string_view kGatewayProvider = "velk_gateway";

}  // namespace velk::drune
