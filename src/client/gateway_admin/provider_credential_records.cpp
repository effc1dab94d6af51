#include "client/gateway_admin/provider_credential_records.hpp"

#include "client/auth/secret_text_codec.hpp"
#include "spec/identity/identifier_codecs.hpp"
#include "spec/identity/rule_codecs.hpp"
#include "spec/kinds/utc_instant_codec.hpp"

namespace velk::client {

using spec::IdentifierTextCodec;
using spec::UtcInstantCodec;

const record::RecordSpec& describe(record::Tag<EnvironmentSource>) {
  using namespace velk::record;
  static const RecordSpec spec("EnvironmentSource", Unknown::Refuse,
                               {required<&EnvironmentSource::binding, IdentifierTextCodec>("binding")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<ExternalSecretSource>) {
  using namespace velk::record;
  static const RecordSpec spec("ExternalSecretSource", Unknown::Refuse,
                               {
                                   required<&ExternalSecretSource::backend, IdentifierTextCodec>("backend"),
                                   required<&ExternalSecretSource::reference, spec::SourceReferenceCodec>("reference"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<ManagedSecretWrite>) {
  using namespace velk::record;
  static const RecordSpec spec("ManagedSecretWrite", Unknown::Refuse,
                               {required<&ManagedSecretWrite::secret, SecretTextCodec>("secret")});
  return spec;
}

const record::UnionSpec& describe(record::Tag<ProviderCredentialSourceView>) {
  using namespace velk::record;
  static const UnionSpec spec =
      UnionDecl<ProviderCredentialSourceView>::externally_tagged("ProviderCredentialSourceView")
          .struct_variant<EnvironmentSource>("environment", "Environment")
          .struct_variant<ExternalSecretSource>("external_secret", "ExternalSecret")
          .unit_variant<ManagedSecretView>("managed_secret", "ManagedSecret");
  return spec;
}

const record::UnionSpec& describe(record::Tag<ProviderCredentialWriteSource>) {
  using namespace velk::record;
  static const UnionSpec spec =
      UnionDecl<ProviderCredentialWriteSource>::externally_tagged("ProviderCredentialWriteSource")
          .struct_variant<EnvironmentSource>("environment", "Environment")
          .struct_variant<ExternalSecretSource>("external_secret", "ExternalSecret")
          .struct_variant<ManagedSecretWrite>("managed_secret", "ManagedSecret");
  return spec;
}

const record::Enumeration<ProviderCredentialState>& describe(record::Tag<ProviderCredentialState>) {
  static const record::Enumeration<ProviderCredentialState> spec(
      "ProviderCredentialState",
      {{ProviderCredentialState::Active, "active"}, {ProviderCredentialState::Revoked, "revoked"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<ProviderCredentialView>) {
  using namespace velk::record;
  using OptionalInstant = OptionalCodec<UtcInstantCodec>;
  static const RecordSpec spec(
      "ProviderCredentialView", Unknown::Refuse,
      {
          required<&ProviderCredentialView::name, IdentifierTextCodec>("name"),
          required<&ProviderCredentialView::provider, IdentifierTextCodec>("provider"),
          required<&ProviderCredentialView::source>("source"),
          required<&ProviderCredentialView::state>("state"),
          required<&ProviderCredentialView::created_at, UtcInstantCodec>("created_at"),
          required<&ProviderCredentialView::updated_at, UtcInstantCodec>("updated_at"),
          written_as_null(optional<&ProviderCredentialView::rotated_at, OptionalInstant>("rotated_at")),
          written_as_null(optional<&ProviderCredentialView::revoked_at, OptionalInstant>("revoked_at")),
      });
  return spec;
}

const record::RecordSpec& describe(record::Tag<ProviderCredentialWrite>) {
  using namespace velk::record;
  static const RecordSpec spec("ProviderCredentialWrite", Unknown::Refuse,
                               {
                                   required<&ProviderCredentialWrite::name, IdentifierTextCodec>("name"),
                                   required<&ProviderCredentialWrite::provider, IdentifierTextCodec>("provider"),
                                   required<&ProviderCredentialWrite::source>("source"),
                               });
  return spec;
}

ProviderCredentialView parse_provider_credential_json(std::string_view text) {
  return record::read_from_text<ProviderCredentialView>(text);
}

Json provider_credential_value(const ProviderCredentialView& view) { return record::write_value(view); }

std::string write_provider_credential_pretty(const ProviderCredentialView& view) {
  return record::write_indented_text(view);
}

}  // namespace velk::client
