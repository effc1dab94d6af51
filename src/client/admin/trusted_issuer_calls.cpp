#include "client/admin/trusted_issuer_calls.hpp"

#include "client/admin/query_path.hpp"
#include "client/platform_call/json_call.hpp"

namespace velk::client {

runtime::Task<TrustedIssuerView> register_trusted_issuer(const VelkClient& client,
                                                         const TrustedIssuerPayload& payload) {
  std::optional<std::string> body = record::write_text(payload);
  co_return co_await send_json_request<TrustedIssuerView>("POST", client, kTrustedIssuersPath, std::move(body));
}

runtime::Task<std::vector<TrustedIssuerView>> list_trusted_issuers(const VelkClient& client) {
  co_return co_await send_json_request<std::vector<TrustedIssuerView>>("GET", client, kTrustedIssuersPath);
}

runtime::Task<Json> remove_trusted_issuer(const VelkClient& client, std::string_view issuer, bool cascade) {
  const std::string path =
      path_with_query(kTrustedIssuersPath, {{"issuer", issuer}, {"cascade", cascade ? "true" : "false"}});
  co_return co_await send_json_value_request("DELETE", client, path);
}

runtime::Task<WorkloadBindingView> create_workload_binding(const VelkClient& client,
                                                           const WorkloadBindingPayload& payload) {
  std::optional<std::string> body = record::write_text(payload);
  co_return co_await send_json_request<WorkloadBindingView>("POST", client, kWorkloadBindingsPath, std::move(body));
}

runtime::Task<std::vector<WorkloadBindingView>> list_workload_bindings(const VelkClient& client,
                                                                       std::optional<std::string_view> issuer,
                                                                       std::optional<std::string_view> subject) {
  const std::string path = path_with_query(kWorkloadBindingsPath, {{"issuer", issuer}, {"subject", subject}});
  co_return co_await send_json_request<std::vector<WorkloadBindingView>>("GET", client, path);
}

runtime::Task<Json> remove_workload_binding(const VelkClient& client, std::string_view issuer,
                                            std::string_view subject) {
  const std::string path = path_with_query(kWorkloadBindingsPath, {{"issuer", issuer}, {"subject", subject}});
  co_return co_await send_json_value_request("DELETE", client, path);
}

}  // namespace velk::client
