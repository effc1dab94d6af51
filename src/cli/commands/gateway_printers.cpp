#include "cli/commands/gateway_printers.hpp"

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "base/fs/fs_error.hpp"
#include "base/record/record.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {
namespace {

std::mutex& standard_output_lock() {
  static std::mutex lock;
  return lock;
}

void write_all(const char* bytes, std::size_t size) {
  if (std::fwrite(bytes, 1, size, stdout) != size) throw CliError(CliErrorKind::Output, {fs::os_error_text(errno)});
}

template <typename R>
void print_record(const R& value) {
  print_json_text(record::write_indented_text(value));
}

}  // namespace

void print_json_text(const std::string& text) {
  const std::lock_guard<std::mutex> held(standard_output_lock());
  write_all(text.data(), text.size());
  write_all("\n", 1);
  if (std::fflush(stdout) != 0) throw CliError(CliErrorKind::Output, {fs::os_error_text(errno)});
}

void print_provider_credential(const client::ProviderCredentialView& view) { print_record(view); }

void print_provider_credentials(const std::vector<client::ProviderCredentialView>& views) { print_record(views); }

void print_provider_deployment(const client::ProviderDeployment& deployment) { print_record(deployment); }

void print_provider_deployments(const std::vector<client::ProviderDeployment>& deployments) {
  print_record(deployments);
}

void print_capture_policy(const client::GatewayCapturePolicy& policy) { print_record(policy); }

void print_fallback_policy(const client::GatewayFallbackPolicy& policy) { print_record(policy); }

void print_governance_policy(const client::GatewayGovernancePolicy& policy) { print_record(policy); }

}  // namespace velk::cli
