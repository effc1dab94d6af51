#pragma once

// The tenant's capture policy: what the model gateway captures of the calls
// it serves. The platform versions it; a client replaces it whole.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "base/record/record.hpp"

namespace velk::client {

enum class GatewayCaptureMode : std::uint8_t { Disabled, Metadata, Payload };

// Held as a set: "request" before "response" whatever the order read.
enum class GatewayPayloadField : std::uint8_t { Request, Response };

// The stored policy with its version (1 to 2^64-1).
struct GatewayCapturePolicy {
  GatewayCaptureMode mode = GatewayCaptureMode::Disabled;
  std::set<GatewayPayloadField> payload_fields;
  std::uint64_t version = 0;
  friend bool operator==(const GatewayCapturePolicy&, const GatewayCapturePolicy&) = default;
};

// What a client sends to replace the policy: no version.
struct GatewayCapturePolicyWrite {
  GatewayCaptureMode mode = GatewayCaptureMode::Disabled;
  std::set<GatewayPayloadField> payload_fields;
  friend bool operator==(const GatewayCapturePolicyWrite&, const GatewayCapturePolicyWrite&) = default;
};

const record::Enumeration<GatewayCaptureMode>& describe(record::Tag<GatewayCaptureMode>);
const record::Enumeration<GatewayPayloadField>& describe(record::Tag<GatewayPayloadField>);
const record::RecordSpec& describe(record::Tag<GatewayCapturePolicy>);
const record::RecordSpec& describe(record::Tag<GatewayCapturePolicyWrite>);

// Throw ReadError; the text reader allows only whitespace after the value.
GatewayCapturePolicy parse_capture_policy_json(std::string_view text);
GatewayCapturePolicyWrite capture_policy_write_from_json_value(const Json& value);
Json capture_policy_to_json_value(const GatewayCapturePolicy& policy);

}  // namespace velk::client
