#pragma once

// The tenant's governance policy: rate and concurrency limits, budgets per
// calendar day or month in UTC, model pricing, and the rule for calls whose
// cost cannot be priced.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/id/uuid.hpp"
#include "base/record/record.hpp"
#include "base/time/utc_instant.hpp"
#include "client/gateway_admin/fallback_policy_records.hpp"

namespace velk::client {

struct TenantSubject {
  friend bool operator==(const TenantSubject&, const TenantSubject&) = default;
};
struct PrincipalSubject {
  id::Uuid principal_id;
  friend bool operator==(const PrincipalSubject&, const PrincipalSubject&) = default;
};
struct RoleSubject {
  std::string role_name;
  friend bool operator==(const RoleSubject&, const RoleSubject&) = default;
};
// A limit applies to the tenant or one principal; a budget also to a role.
using GatewayLimitSubject = std::variant<TenantSubject, PrincipalSubject>;
using GatewayPolicySubject = std::variant<TenantSubject, PrincipalSubject, RoleSubject>;

struct AllTarget {
  friend bool operator==(const AllTarget&, const AllTarget&) = default;
};
struct DeploymentTarget {
  std::string deployment;
  friend bool operator==(const DeploymentTarget&, const DeploymentTarget&) = default;
};
struct ModelTarget {
  ModelRef model;
  friend bool operator==(const ModelTarget&, const ModelTarget&) = default;
};
using GatewayPolicyTarget = std::variant<AllTarget, DeploymentTarget, ModelTarget>;

// Counts are 1 to 2^64-1; an unset count is written as null.
struct GatewayLimit {
  GatewayLimitSubject subject;
  GatewayPolicyTarget target;
  std::optional<std::uint64_t> requests_per_minute;
  std::optional<std::uint64_t> tokens_per_minute;
  std::optional<std::uint64_t> concurrent_calls;
  friend bool operator==(const GatewayLimit&, const GatewayLimit&) = default;
};

enum class GatewayBudgetPeriod : std::uint8_t { CalendarDayUtc, CalendarMonthUtc };

// `amount` in canonical decimal text, `currency` three capital letters.
struct GatewayBudget {
  GatewayPolicySubject subject;
  GatewayBudgetPeriod period = GatewayBudgetPeriod::CalendarDayUtc;
  std::string amount;
  std::string currency;
  friend bool operator==(const GatewayBudget&, const GatewayBudget&) = default;
};

// A price per unit of one usage dimension; `price` in canonical decimal
// text.
struct GatewayPriceRate {
  std::string dimension;
  std::string unit;
  std::string price;
  friend bool operator==(const GatewayPriceRate&, const GatewayPriceRate&) = default;
};

// The prices of one model on one deployment from `effective_at` on.
struct GatewayModelPricing {
  ModelRef model;
  std::string version;
  std::string currency;
  time::UtcInstant effective_at;
  bool active = false;
  std::vector<GatewayPriceRate> rates;
  friend bool operator==(const GatewayModelPricing&, const GatewayModelPricing&) = default;
};

enum class GatewayUnknownCost : std::uint8_t { Reject, AllowUnpriced };

struct GatewayGovernancePolicy {
  std::vector<GatewayLimit> limits;
  std::vector<GatewayBudget> budgets;
  std::vector<GatewayModelPricing> pricing;
  GatewayUnknownCost unknown_cost = GatewayUnknownCost::Reject;
  friend bool operator==(const GatewayGovernancePolicy&, const GatewayGovernancePolicy&) = default;
};

const record::RecordSpec& describe(record::Tag<PrincipalSubject>);
const record::RecordSpec& describe(record::Tag<RoleSubject>);
const record::UnionSpec& describe(record::Tag<GatewayLimitSubject>);
const record::UnionSpec& describe(record::Tag<GatewayPolicySubject>);
const record::RecordSpec& describe(record::Tag<DeploymentTarget>);
const record::RecordSpec& describe(record::Tag<ModelTarget>);
const record::UnionSpec& describe(record::Tag<GatewayPolicyTarget>);
const record::RecordSpec& describe(record::Tag<GatewayLimit>);
const record::Enumeration<GatewayBudgetPeriod>& describe(record::Tag<GatewayBudgetPeriod>);
const record::RecordSpec& describe(record::Tag<GatewayBudget>);
const record::RecordSpec& describe(record::Tag<GatewayPriceRate>);
const record::RecordSpec& describe(record::Tag<GatewayModelPricing>);
const record::Enumeration<GatewayUnknownCost>& describe(record::Tag<GatewayUnknownCost>);
const record::RecordSpec& describe(record::Tag<GatewayGovernancePolicy>);

// Throw ReadError; the text reader allows only whitespace after the value.
GatewayGovernancePolicy parse_governance_policy_json(std::string_view text);
GatewayGovernancePolicy governance_policy_from_json_value(const Json& value);
std::string write_governance_policy_json(const GatewayGovernancePolicy& policy);
Json governance_policy_to_json_value(const GatewayGovernancePolicy& policy);

}  // namespace velk::client
