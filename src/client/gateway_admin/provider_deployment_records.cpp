#include "client/gateway_admin/provider_deployment_records.hpp"

#include "client/gateway_admin/gateway_capability.hpp"
#include "client/gateway_admin/gateway_value_codecs.hpp"
#include "spec/identity/identifier_codecs.hpp"
#include "spec/identity/rule_codecs.hpp"
#include "spec/identity/url_parse.hpp"
#include "spec/identity/url_rules.hpp"

namespace velk::client {
namespace {

using spec::IdentifierTextCodec;

struct BaseUrlCodec {
  static std::string read(record::Source& source) {
    std::string text = record::read_text(source);
    try {
      check_provider_base_url(text);
    } catch (const spec::UrlError& failure) {
      source.fail_here(failure.what());
    }
    return text;
  }
  static void write(record::Sink& sink, const std::string& value) { sink.string(value); }
};

using ModelListCodec = record::OptionalCodec<record::ListCodec<ModelIdentifierCodec>>;
using CapabilitySetCodec = record::OptionalCodec<EnumSetCodec<spec::GatewayOperation>>;

}  // namespace

const record::RecordSpec& describe(record::Tag<VertexAdapter>) {
  using namespace velk::record;
  static const RecordSpec spec("VertexAdapter", Unknown::Ignore,
                               {
                                   required<&VertexAdapter::project, spec::VertexProjectLocationCodec>("project"),
                                   required<&VertexAdapter::location, spec::VertexProjectLocationCodec>("location"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<OpenAiCompatibleAdapter>) {
  using namespace velk::record;
  static const RecordSpec spec("OpenAiCompatibleAdapter", Unknown::Ignore,
                               {required<&OpenAiCompatibleAdapter::base_url, BaseUrlCodec>("base_url")});
  return spec;
}

const record::UnionSpec& describe(record::Tag<ProviderAdapter>) {
  using namespace velk::record;
  static const UnionSpec spec = UnionDecl<ProviderAdapter>::externally_tagged("ProviderAdapter")
                                    .unit_variant<OpenAiAdapter>("openai", "OpenAi")
                                    .unit_variant<AnthropicAdapter>("anthropic", "Anthropic")
                                    .unit_variant<GeminiAdapter>("gemini", "Gemini")
                                    .struct_variant<VertexAdapter>("vertex", "Vertex")
                                    .unit_variant<KuvAdapter>("kuv", "Kuv")
                                    .struct_variant<OpenAiCompatibleAdapter>("openai_compatible", "OpenAiCompatible");
  return spec;
}

const record::RecordSpec& describe(record::Tag<BearerAuth>) {
  using namespace velk::record;
  static const RecordSpec spec("BearerAuth", Unknown::Ignore,
                               {required<&BearerAuth::credential, IdentifierTextCodec>("credential")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<ApiKeyHeaderAuth>) {
  using namespace velk::record;
  static const RecordSpec spec("ApiKeyHeaderAuth", Unknown::Ignore,
                               {
                                   required<&ApiKeyHeaderAuth::header, spec::AuthHeaderNameCodec>("header"),
                                   required<&ApiKeyHeaderAuth::credential, IdentifierTextCodec>("credential"),
                               });
  return spec;
}

const record::UnionSpec& describe(record::Tag<ProviderAuth>) {
  using namespace velk::record;
  static const UnionSpec spec = UnionDecl<ProviderAuth>::externally_tagged("ProviderAuth")
                                    .unit_variant<NoAuth>("none", "None")
                                    .struct_variant<BearerAuth>("bearer", "Bearer")
                                    .struct_variant<ApiKeyHeaderAuth>("api_key_header", "ApiKeyHeader");
  return spec;
}

const record::Enumeration<DeploymentAccess>& describe(record::Tag<DeploymentAccess>) {
  static const record::Enumeration<DeploymentAccess> spec(
      "DeploymentAccess", {{DeploymentAccess::Open, "open"}, {DeploymentAccess::Granted, "granted"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<ProviderDeployment>) {
  using namespace velk::record;
  static const RecordSpec spec("ProviderDeployment", Unknown::Refuse,
                               {
                                   required<&ProviderDeployment::name, IdentifierTextCodec>("name"),
                                   required<&ProviderDeployment::adapter>("adapter"),
                                   required<&ProviderDeployment::auth>("auth"),
                                   optional<&ProviderDeployment::models, ModelListCodec>("models"),
                                   optional<&ProviderDeployment::capabilities, CapabilitySetCodec>("capabilities"),
                                   defaulted<&ProviderDeployment::access>("access"),
                               });
  return spec;
}

void check_provider_base_url(std::string_view text) {
  spec::parse_http_url(text);
  const spec::ParsedUrl url = spec::parse_url(text);
  if (url.scheme == "http" && !url.host->is_loopback()) {
    throw spec::UrlError(spec::UrlError::Kind::SchemeNotAllowed, url.scheme);
  }
}

void validate_provider_deployment(const ProviderDeployment& deployment) {
  const auto adapter = static_cast<spec::GatewayAdapterKind>(deployment.adapter.index());
  spec::validate_adapter_capabilities(adapter, deployment.models, deployment.capabilities);
}

ProviderDeployment read_provider_deployment_json(std::string_view text) {
  return record::read_from_text<ProviderDeployment>(text);
}

ProviderDeployment provider_deployment_from_json_value(const Json& value) {
  return record::read_from_value<ProviderDeployment>(value);
}

Json provider_deployment_to_json_value(const ProviderDeployment& deployment) { return record::write_value(deployment); }

std::string write_provider_deployment_json(const ProviderDeployment& deployment) {
  return record::write_text(deployment);
}

std::string write_provider_deployment_pretty_json(const ProviderDeployment& deployment) {
  return record::write_indented_text(deployment);
}

}  // namespace velk::client
