#pragma once

// The trusted-issuer and workload-binding requests of the platform API, each
// one call through the platform transport. Throw VelkError as
// send_json_request does.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/runtime/task.hpp"
#include "client/admin/trusted_issuer_records.hpp"
#include "client/velk_client.hpp"

namespace velk::client {

inline constexpr std::string_view kTrustedIssuersPath = "/v1/admin/trusted-issuers";
inline constexpr std::string_view kWorkloadBindingsPath = "/v1/admin/workload-bindings";

// POST: the payload (its secret zeroed with the request) and the view.
runtime::Task<TrustedIssuerView> register_trusted_issuer(const VelkClient& client, const TrustedIssuerPayload& payload);
runtime::Task<std::vector<TrustedIssuerView>> list_trusted_issuers(const VelkClient& client);
// DELETE ?issuer=...&cascade=true|false; the reply is returned whole.
runtime::Task<Json> remove_trusted_issuer(const VelkClient& client, std::string_view issuer, bool cascade);

runtime::Task<WorkloadBindingView> create_workload_binding(const VelkClient& client,
                                                           const WorkloadBindingPayload& payload);
// GET with issuer and subject in the query, each only when given.
runtime::Task<std::vector<WorkloadBindingView>> list_workload_bindings(const VelkClient& client,
                                                                       std::optional<std::string_view> issuer,
                                                                       std::optional<std::string_view> subject);
// DELETE ?issuer=...&subject=...; the reply is returned whole.
runtime::Task<Json> remove_workload_binding(const VelkClient& client, std::string_view issuer,
                                            std::string_view subject);

}  // namespace velk::client
