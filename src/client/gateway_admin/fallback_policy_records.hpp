#pragma once

// The tenant's fallback policy: rule by rule, the {deployment, model} pairs
// the model gateway may turn to for a scope of calls.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "client/gateway_admin/model_ref.hpp"
#include "spec/identity/gateway_fields.hpp"

namespace velk::client {

struct GlobalScope {
  friend bool operator==(const GlobalScope&, const GlobalScope&) = default;
};
struct OperationScope {
  spec::GatewayOperation operation = spec::GatewayOperation::ChatCompletions;
  friend bool operator==(const OperationScope&, const OperationScope&) = default;
};
struct ModelScope {
  ModelRef model;
  friend bool operator==(const ModelScope&, const ModelScope&) = default;
};
using FallbackScope = std::variant<GlobalScope, OperationScope, ModelScope>;

struct FallbackRule {
  FallbackScope scope;
  std::vector<ModelRef> candidates;
  friend bool operator==(const FallbackRule&, const FallbackRule&) = default;
};

struct GatewayFallbackPolicy {
  std::vector<FallbackRule> rules;
  friend bool operator==(const GatewayFallbackPolicy&, const GatewayFallbackPolicy&) = default;
};

const record::RecordSpec& describe(record::Tag<OperationScope>);
const record::RecordSpec& describe(record::Tag<ModelScope>);
const record::UnionSpec& describe(record::Tag<FallbackScope>);
const record::RecordSpec& describe(record::Tag<FallbackRule>);
const record::RecordSpec& describe(record::Tag<GatewayFallbackPolicy>);

// Throw ReadError; the text reader allows only whitespace after the value.
GatewayFallbackPolicy read_fallback_policy_json(std::string_view text);
GatewayFallbackPolicy fallback_policy_from_json_value(const Json& value);
std::string write_fallback_policy_json(const GatewayFallbackPolicy& policy);
Json fallback_policy_to_json_value(const GatewayFallbackPolicy& policy);

}  // namespace velk::client
