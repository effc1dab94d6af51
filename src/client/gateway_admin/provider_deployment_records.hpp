#pragma once

// Provider deployments of the model gateway: which provider a named
// deployment reaches, how it authenticates, which models and operations it
// offers, and whether its use is open or granted.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "spec/identity/gateway_fields.hpp"

namespace velk::client {

struct OpenAiAdapter {
  friend bool operator==(const OpenAiAdapter&, const OpenAiAdapter&) = default;
};
struct AnthropicAdapter {
  friend bool operator==(const AnthropicAdapter&, const AnthropicAdapter&) = default;
};
struct GeminiAdapter {
  friend bool operator==(const GeminiAdapter&, const GeminiAdapter&) = default;
};
struct VertexAdapter {
  std::string project;
  std::string location;
  friend bool operator==(const VertexAdapter&, const VertexAdapter&) = default;
};
struct KuvAdapter {
  friend bool operator==(const KuvAdapter&, const KuvAdapter&) = default;
};
// base_url is kept as written: https, or http towards a loopback host only,
// so provider credentials never travel in clear.
struct OpenAiCompatibleAdapter {
  std::string base_url;
  friend bool operator==(const OpenAiCompatibleAdapter&, const OpenAiCompatibleAdapter&) = default;
};

// In the order of spec::GatewayAdapterKind.
using ProviderAdapter =
    std::variant<OpenAiAdapter, AnthropicAdapter, GeminiAdapter, VertexAdapter, KuvAdapter, OpenAiCompatibleAdapter>;

struct NoAuth {
  friend bool operator==(const NoAuth&, const NoAuth&) = default;
};
// `credential` names a provider credential.
struct BearerAuth {
  std::string credential;
  friend bool operator==(const BearerAuth&, const BearerAuth&) = default;
};
// `header` is held in lower case.
struct ApiKeyHeaderAuth {
  std::string header;
  std::string credential;
  friend bool operator==(const ApiKeyHeaderAuth&, const ApiKeyHeaderAuth&) = default;
};
using ProviderAuth = std::variant<NoAuth, BearerAuth, ApiKeyHeaderAuth>;

enum class DeploymentAccess : std::uint8_t { Open, Granted };

struct ProviderDeployment {
  std::string name;
  ProviderAdapter adapter;
  ProviderAuth auth;
  std::optional<std::vector<std::string>> models;
  std::optional<std::set<spec::GatewayOperation>> capabilities;
  DeploymentAccess access = DeploymentAccess::Open;

  friend bool operator==(const ProviderDeployment&, const ProviderDeployment&) = default;
};

const record::RecordSpec& describe(record::Tag<VertexAdapter>);
const record::RecordSpec& describe(record::Tag<OpenAiCompatibleAdapter>);
const record::UnionSpec& describe(record::Tag<ProviderAdapter>);
const record::RecordSpec& describe(record::Tag<BearerAuth>);
const record::RecordSpec& describe(record::Tag<ApiKeyHeaderAuth>);
const record::UnionSpec& describe(record::Tag<ProviderAuth>);
const record::Enumeration<DeploymentAccess>& describe(record::Tag<DeploymentAccess>);
const record::RecordSpec& describe(record::Tag<ProviderDeployment>);

// The provider base URL rule: parses, has a host, https or http towards a
// loopback host. Throws spec::UrlError.
void check_provider_base_url(std::string_view text);

// The deployment checks of a deployments file: models and capabilities,
// when set, are non-empty, no model repeats, and the adapter serves every
// operation. Throws spec::GatewayFieldError.
void validate_provider_deployment(const ProviderDeployment& deployment);

// One deployment from JSON text; only whitespace may follow. Throws
// ReadError.
ProviderDeployment read_provider_deployment_json(std::string_view text);
ProviderDeployment provider_deployment_from_json_value(const Json& value);
Json provider_deployment_to_json_value(const ProviderDeployment& deployment);
std::string write_provider_deployment_json(const ProviderDeployment& deployment);
std::string write_provider_deployment_pretty_json(const ProviderDeployment& deployment);

}  // namespace velk::client
