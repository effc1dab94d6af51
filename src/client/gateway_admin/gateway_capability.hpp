#pragma once

// The capability names of provider deployments and fallback scopes:
// "chat_completions", "responses", "embeddings", "images", "audio",
// "batches", "system_one", in the order of spec::GatewayOperation.

#include <string_view>

#include "base/record/record.hpp"
#include "spec/identity/gateway_fields.hpp"

namespace velk::client {

// The JSON string holding the capability's name.
Json match_gateway_operation(spec::GatewayOperation operation);

// The capability a name names, exactly, case included, given as a JSON
// string (no content) or as the key of a one-member object (the member's
// value as the content). Throws ReadError: "unknown variant `<name>`,
// expected one of ..." for any other name, and "invalid type: <found>,
// expected unit" for content that is neither absent nor null.
spec::GatewayOperation read_capability_variant(std::string_view name, const Json* content);

}  // namespace velk::client

namespace velk::record {

// From a JSON value a capability is read by read_capability_variant; the
// text and YAML readers read it as a name-valued enumeration of the same
// names. Every target writes match_gateway_operation's value.
template <>
struct Codec<spec::GatewayOperation> {
  static spec::GatewayOperation read(Source& source);
  static void write(Sink& sink, spec::GatewayOperation operation);
};

}  // namespace velk::record
