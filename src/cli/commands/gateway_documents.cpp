#include "cli/commands/gateway_documents.hpp"

#include <openssl/crypto.h>

#include <string>
#include <string_view>
#include <unordered_set>

#include "base/record/record.hpp"
#include "base/value/key_hash.hpp"
#include "cli/commands/document_argument.hpp"

namespace velk::cli {
namespace {

// A document's text, overwritten with zeros when released: a credential
// document holds secret material.
struct DocumentText {
  std::string text;
  ~DocumentText() { OPENSSL_cleanse(text.data(), text.capacity()); }
};

template <typename R>
R read_document(const std::filesystem::path& path) {
  const DocumentText document{read_text_argument(path)};
  const std::string& text = document.text;
  try {
    return record::read_from_text<R>(text);
  } catch (const ReadError& failure) {
    throw cli_file_argument_error(path, file_decode_reason(failure));
  }
}

bool starts_a_list(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\n\f\r");
  return first != std::string_view::npos && text[first] == '[';
}

void check_deployment_list(const std::filesystem::path& path, const std::vector<client::ProviderDeployment>& list) {
  if (list.empty()) throw cli_file_argument_error(path, "a nonempty list of deployments");
  std::unordered_set<std::string_view, json::NameHash> seen;
  seen.reserve(list.size());
  for (std::size_t index = 0; index < list.size(); ++index) {
    const client::ProviderDeployment& deployment = list[index];
    if (!seen.insert(deployment.name).second) {
      throw cli_file_argument_error(
          path, "unique deployment names ([" + std::to_string(index) + "] repeats an earlier name)");
    }
    try {
      client::validate_provider_deployment(deployment);
    } catch (const spec::GatewayFieldError& failure) {
      throw cli_file_argument_error(path, "[" + std::to_string(index) + "]." + failure.what());
    }
  }
}

}  // namespace

client::ProviderCredentialWrite read_provider_credential_argument(const std::filesystem::path& path) {
  return read_document<client::ProviderCredentialWrite>(path);
}

client::GatewayFallbackPolicy read_fallback_policy_file(const std::filesystem::path& path) {
  return read_document<client::GatewayFallbackPolicy>(path);
}

client::GatewayGovernancePolicy read_governance_policy_file(const std::filesystem::path& path) {
  return read_document<client::GatewayGovernancePolicy>(path);
}

client::GatewayCapturePolicyWrite read_capture_policy_file(const std::filesystem::path& path) {
  return read_document<client::GatewayCapturePolicyWrite>(path);
}

DeploymentsDocument read_deployments_file(const std::filesystem::path& path) {
  const std::string text = read_text_argument(path);
  try {
    if (!starts_a_list(text)) return record::read_from_text<client::ProviderDeployment>(text);
    std::vector<client::ProviderDeployment> list =
        record::read_from_text<std::vector<client::ProviderDeployment>>(text);
    check_deployment_list(path, list);
    return list;
  } catch (const ReadError& failure) {
    throw cli_file_argument_error(path, file_decode_reason(failure));
  }
}

}  // namespace velk::cli
