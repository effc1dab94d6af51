#pragma once

// The answers of the platform's tenant provisioning (/platform/tenants):
// read only, unknown members skipped in every record.

#include <string>
#include <vector>

#include "base/id/uuid.hpp"
#include "base/record/record.hpp"
#include "client/auth/secret_text_codec.hpp"
#include "net/http/sensitive_text.hpp"

namespace velk::client {

// One tenant: `id` must be a UUIDv7 ("identifier must be a UUIDv7") and
// `slug` follow the tenant slug rule ("tenant slug must match
// [a-z0-9][a-z0-9_-]{0,62}"), each checked as it is read; `status` is any
// text.
struct ProvisionedTenant {
  id::Uuid id;
  std::string slug;
  std::string display_name;
  std::string status;
};

// A tenant's administrator and a newly issued credential, shown once.
struct ProvisionedTenantAdmin {
  id::Uuid principal_id;
  net::SensitiveText credential;
};

struct CreateTenantResponse {
  ProvisionedTenant tenant;
  ProvisionedTenantAdmin admin;
};

struct TenantListResponse {
  std::vector<ProvisionedTenant> tenants;
};

const record::RecordSpec& describe(record::Tag<ProvisionedTenant>);
const record::RecordSpec& describe(record::Tag<ProvisionedTenantAdmin>);
const record::RecordSpec& describe(record::Tag<CreateTenantResponse>);
const record::RecordSpec& describe(record::Tag<TenantListResponse>);

}  // namespace velk::client
