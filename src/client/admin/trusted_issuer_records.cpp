#include "client/admin/trusted_issuer_records.hpp"

namespace velk::client {

const record::Enumeration<IssuerClientAuth>& describe(record::Tag<IssuerClientAuth>) {
  static const record::Enumeration<IssuerClientAuth> spec("IssuerClientAuth",
                                                          {{IssuerClientAuth::SecretBasic, "SecretBasic"},
                                                           {IssuerClientAuth::SecretPost, "SecretPost"},
                                                           {IssuerClientAuth::PrivateKeyJwt, "PrivateKeyJwt"},
                                                           {IssuerClientAuth::Public, "Public"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<ClaimMappingPayload>) {
  using namespace record;
  static const RecordSpec spec("ClaimMappingPayload", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   required<&ClaimMappingPayload::subject>("subject"),
                                   optional<&ClaimMappingPayload::email>("email"),
                                   optional<&ClaimMappingPayload::groups>("groups"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<TrustedIssuerPayload>) {
  using namespace record;
  static const RecordSpec spec("TrustedIssuerPayload", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   required<&TrustedIssuerPayload::issuer>("issuer"),
                                   required<&TrustedIssuerPayload::expected_audience>("expected_audience"),
                                   required<&TrustedIssuerPayload::client_id>("client_id"),
                                   required<&TrustedIssuerPayload::client_auth>("client_auth"),
                                   written_as_null(optional<&TrustedIssuerPayload::client_secret>("client_secret")),
                                   required<&TrustedIssuerPayload::claim_mapping>("claim_mapping"),
                                   required<&TrustedIssuerPayload::group_role_map>("group_role_map"),
                                   defaulted_unless_empty<&TrustedIssuerPayload::default_roles>("default_roles"),
                                   required<&TrustedIssuerPayload::principal_kind>("principal_kind"),
                                   written_as_null(optional<&TrustedIssuerPayload::jwks_ttl_secs>("jwks_ttl_secs")),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<TrustedIssuerView>) {
  using namespace record;
  static const RecordSpec spec("TrustedIssuerView", Unknown::Refuse,
                               {
                                   required<&TrustedIssuerView::issuer>("issuer"),
                                   required<&TrustedIssuerView::jwks_uri>("jwks_uri"),
                                   required<&TrustedIssuerView::expected_audience>("expected_audience"),
                                   required<&TrustedIssuerView::client_id>("client_id"),
                                   required<&TrustedIssuerView::client_auth>("client_auth"),
                                   required<&TrustedIssuerView::principal_kind>("principal_kind"),
                                   required<&TrustedIssuerView::jwks_ttl_secs>("jwks_ttl_secs"),
                                   required<&TrustedIssuerView::claim_mapping>("claim_mapping"),
                                   required<&TrustedIssuerView::group_role_map>("group_role_map"),
                                   required<&TrustedIssuerView::default_roles>("default_roles"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<WorkloadBindingPayload>) {
  using namespace record;
  static const RecordSpec spec("WorkloadBindingPayload", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   required<&WorkloadBindingPayload::issuer>("issuer"),
                                   required<&WorkloadBindingPayload::subject>("subject"),
                                   written_as_null(optional<&WorkloadBindingPayload::audience>("audience")),
                                   required<&WorkloadBindingPayload::card_ref>("card_ref"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<WorkloadBindingView>) {
  using namespace record;
  static const RecordSpec spec("WorkloadBindingView", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   required<&WorkloadBindingView::issuer>("issuer"),
                                   required<&WorkloadBindingView::subject>("subject"),
                                   optional<&WorkloadBindingView::audience>("audience"),
                                   required<&WorkloadBindingView::card_ref>("card_ref"),
                               });
  return spec;
}

}  // namespace velk::client

namespace velk::record {

namespace {

const Enumeration<spec::IssuerPrincipalKind>& principal_kind_names() {
  static const Enumeration<spec::IssuerPrincipalKind> names(
      "IssuerPrincipalKind",
      {{spec::IssuerPrincipalKind::Human, "human"}, {spec::IssuerPrincipalKind::Workload, "workload"}});
  return names;
}

}  // namespace

spec::IssuerPrincipalKind Codec<spec::IssuerPrincipalKind>::read(Source& source) {
  return principal_kind_names().read(source);
}

void Codec<spec::IssuerPrincipalKind>::write(Sink& sink, spec::IssuerPrincipalKind kind) {
  principal_kind_names().write(sink, kind);
}

}  // namespace velk::record
