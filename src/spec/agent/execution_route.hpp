#pragma once

#include <string>
#include <variant>

#include "base/record/record.hpp"
#include "base/value/json.hpp"
#include "spec/identity/identifier_codecs.hpp"

namespace velk::spec {

// How an agent reaches its model: directly through its provider, or through
// a deployment of the platform gateway.
struct NativeRoute {
  friend bool operator==(const NativeRoute&, const NativeRoute&) = default;
};

struct VelkGatewayRoute {
  std::string deployment;  // an identifier of at least 3 characters
  friend bool operator==(const VelkGatewayRoute&, const VelkGatewayRoute&) = default;
};

struct ExecutionRoute : std::variant<NativeRoute, VelkGatewayRoute> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<NativeRoute>);

const record::RecordSpec& describe(record::Tag<VelkGatewayRoute>);

// Tagged by the member "kind" ("native" or "velk_gateway"), which may stand
// anywhere among the members; the array form puts the tag first.
const record::UnionSpec& describe(record::Tag<ExecutionRoute>);

}  // namespace velk::spec
