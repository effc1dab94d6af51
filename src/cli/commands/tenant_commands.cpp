#include "cli/commands/tenant_commands.hpp"

#include <iostream>
#include <optional>
#include <utility>

#include "base/json/json_writer.hpp"
#include "cli/commands/credential_line.hpp"
#include "cli/commands/platform_client.hpp"
#include "cli/error/cli_error.hpp"
#include "client/admin/tenant_records.hpp"
#include "client/platform_call/json_call.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::cli {
namespace {

constexpr std::string_view kTenantsPath = "/platform/tenants";

id::Uuid tenant_uuid(const std::string& text) {
  if (const std::optional<id::Uuid> id = id::Uuid::try_parse(text); id && id->version() == 7) return *id;
  throw cli_invalid_argument("tenant", text, "a tenant UUIDv7");
}

std::string tenant_path(const id::Uuid& tenant) { return std::string(kTenantsPath) + "/" + tenant.hyphenated(); }

runtime::Task<std::uint8_t> create_tenant(const TenantCreateArgs& args) {
  try {
    spec::is_valid_tenant_slug(args.slug);
  } catch (const spec::IdentifierError&) {
    throw cli_invalid_argument("slug", args.slug, "a URL-safe tenant slug");
  }
  const client::VelkClient client = co_await connect_platform_client(args.endpoint.server.text);
  std::optional<std::string> body =
      json::compact_json_text(Json{{"slug", args.slug}, {"display_name", args.display_name}});
  std::string method = "POST";
  const client::CreateTenantResponse created = co_await client::send_json_request<client::CreateTenantResponse>(
      std::move(method), client, kTenantsPath, std::move(body));
  std::cout << "tenant_id: " << created.tenant.id.hyphenated() << "\n"
            << "slug: " << created.tenant.slug << "\n"
            << "status: " << created.tenant.status << "\n"
            << "admin_principal_id: " << created.admin.principal_id.hyphenated() << "\n"
            << "admin_credential: " << created.admin.credential.view() << "\n"
            << kOneTimeCredentialNotice << "\n"
            << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> list_tenants(const TenantListArgs& args) {
  const client::VelkClient client = co_await connect_platform_client(args.endpoint.server.text);
  std::string method = "GET";
  const client::TenantListResponse listed =
      co_await client::send_json_request<client::TenantListResponse>(std::move(method), client, kTenantsPath);
  for (const client::ProvisionedTenant& tenant : listed.tenants) {
    std::cout << tenant.id.hyphenated() << "  " << tenant.slug << "  " << tenant.status << "  " << tenant.display_name
              << "\n";
  }
  std::cout << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> inspect_tenant(const TenantArgs& args) {
  const client::VelkClient client = co_await connect_platform_client(args.endpoint.server.text);
  const std::string path = tenant_path(tenant_uuid(args.tenant));
  std::string method = "GET";
  const client::ProvisionedTenant tenant =
      co_await client::send_json_request<client::ProvisionedTenant>(std::move(method), client, path);
  std::cout << "tenant_id: " << tenant.id.hyphenated() << "\n"
            << "slug: " << tenant.slug << "\n"
            << "display_name: " << tenant.display_name << "\n"
            << "status: " << tenant.status << "\n"
            << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> recover_admin(const TenantArgs& args) {
  const client::VelkClient client = co_await connect_platform_client(args.endpoint.server.text);
  const id::Uuid tenant = tenant_uuid(args.tenant);
  std::optional<std::string> body = json::compact_json_text(Json{{"tenant_id", tenant.hyphenated()}});
  std::string method = "POST";
  const std::string path = std::string(kTenantsPath) + "/admin/credentials";
  const client::ProvisionedTenantAdmin admin = co_await client::send_json_request<client::ProvisionedTenantAdmin>(
      std::move(method), client, path, std::move(body));
  std::cout << "principal_id: " << admin.principal_id.hyphenated() << "\n"
            << "credential: " << admin.credential.view() << "\n"
            << kOneTimeCredentialNotice << "\n"
            << std::flush;
  co_return 0;
}

}  // namespace

runtime::Task<std::uint8_t> set_tenant_status(const std::string& tenant, std::string_view status,
                                              const PlatformEndpoint& endpoint) {
  const id::Uuid tenant_id = tenant_uuid(tenant);
  const client::VelkClient client = co_await connect_platform_client(endpoint.server.text);
  const std::string path = tenant_path(tenant_id) + "/status";
  std::optional<std::string> body = json::compact_json_text(Json{{"status", std::string(status)}});
  std::string method = "PUT";
  co_await client::send_empty_reply_request(std::move(method), client, path, std::move(body));
  std::cout << tenant_id.hyphenated() << ": " << status << "\n" << std::flush;
  co_return 0;
}

runtime::Task<std::uint8_t> run_tenant_command(TenantCommand command) {
  switch (static_cast<TenantVerb>(command.index())) {
    case TenantVerb::Create: co_return co_await create_tenant(std::get<0>(command));
    case TenantVerb::List: co_return co_await list_tenants(std::get<1>(command));
    case TenantVerb::Inspect: co_return co_await inspect_tenant(std::get<2>(command));
    case TenantVerb::Suspend: {
      const TenantArgs& args = std::get<3>(command);
      co_return co_await set_tenant_status(args.tenant, "suspended", args.endpoint);
    }
    case TenantVerb::Resume: {
      const TenantArgs& args = std::get<4>(command);
      co_return co_await set_tenant_status(args.tenant, "active", args.endpoint);
    }
    case TenantVerb::RecoverAdmin: co_return co_await recover_admin(std::get<5>(command));
  }
  co_return 0;
}

}  // namespace velk::cli
