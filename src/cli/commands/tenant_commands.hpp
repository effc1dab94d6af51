#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/runtime/task.hpp"
#include "cli/commands/admin_args.hpp"

namespace velk::cli {

// `velk platform tenant create|list|inspect|suspend|resume|recover-admin`:
// one call on the platform's /platform/tenants resources with the platform
// credential, printed as plain lines. A new administrator credential is
// printed once with the notice that it is not shown again. Exit status 0;
// throws CliError or the platform error of a failure, having printed
// nothing.
runtime::Task<std::uint8_t> run_tenant_command(TenantCommand command);

// PUT /platform/tenants/<id>/status with {"status": <status>}; the tenant
// id is checked first ("a tenant UUIDv7"); prints "<id>: <status>".
runtime::Task<std::uint8_t> set_tenant_status(const std::string& tenant, std::string_view status,
                                              const PlatformEndpoint& endpoint);

}  // namespace velk::cli
