#pragma once

// Whom a gateway governance rule applies to: the whole tenant, one
// principal, or (for budgets) every holder of one role. Externally tagged:
// "tenant" as a bare string (or {"tenant": null}), {"principal":
// {"principal_id": <UUID>}}, {"role": {"role_name": <identifier>}}; the
// member objects refuse any other member.

#include <string>
#include <variant>

#include "base/id/uuid.hpp"
#include "base/record/record.hpp"

namespace velk::client {

struct TenantSubject {
  friend bool operator==(const TenantSubject&, const TenantSubject&) = default;
};

// Any UUID version; written as 36 lowercase hyphenated characters.
struct PrincipalSubject {
  id::Uuid principal_id;
  friend bool operator==(const PrincipalSubject&, const PrincipalSubject&) = default;
};

// Read under the identifier rule ("identifier must match
// [a-z][a-z0-9_-]{2,63}"); written as held.
struct RoleSubject {
  std::string role_name;
  friend bool operator==(const RoleSubject&, const RoleSubject&) = default;
};

// The subject of a rate limit.
struct GatewayLimitSubject : std::variant<TenantSubject, PrincipalSubject> {
  using variant::variant;
};

// The subject of a budget.
struct GatewayPolicySubject : std::variant<TenantSubject, PrincipalSubject, RoleSubject> {
  using variant::variant;
};

const record::RecordSpec& describe(record::Tag<PrincipalSubject>);
const record::RecordSpec& describe(record::Tag<RoleSubject>);
const record::UnionSpec& describe(record::Tag<GatewayLimitSubject>);
const record::UnionSpec& describe(record::Tag<GatewayPolicySubject>);

}  // namespace velk::client
