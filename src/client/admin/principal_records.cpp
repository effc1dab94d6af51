#include "client/admin/principal_records.hpp"

#include "client/admin/uuid_codecs.hpp"

namespace velk::client {

const record::Enumeration<PrincipalKind>& describe(record::Tag<PrincipalKind>) {
  static const record::Enumeration<PrincipalKind> spec("PrincipalKind", {{PrincipalKind::GlobalAdmin, "global_admin"},
                                                                         {PrincipalKind::TenantAdmin, "tenant_admin"},
                                                                         {PrincipalKind::User, "user"},
                                                                         {PrincipalKind::Service, "service"},
                                                                         {PrincipalKind::Agent, "agent"},
                                                                         {PrincipalKind::System, "system"}});
  return spec;
}

std::string_view principal_kind_text(PrincipalKind kind) {
  switch (kind) {
    case PrincipalKind::GlobalAdmin: return "global_admin";
    case PrincipalKind::TenantAdmin: return "tenant_admin";
    case PrincipalKind::User: return "user";
    case PrincipalKind::Service: return "service";
    case PrincipalKind::Agent: return "agent";
    case PrincipalKind::System: return "system";
  }
  return "system";
}

const record::Enumeration<PrincipalStatus>& describe(record::Tag<PrincipalStatus>) {
  static const record::Enumeration<PrincipalStatus> spec(
      "PrincipalStatus", {{PrincipalStatus::Active, "active"}, {PrincipalStatus::Suspended, "suspended"}});
  return spec;
}

const record::Enumeration<RoleSource>& describe(record::Tag<RoleSource>) {
  static const record::Enumeration<RoleSource> spec("RoleSource",
                                                    {{RoleSource::Idp, "idp"}, {RoleSource::Direct, "direct"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<PrincipalSummary>) {
  using namespace record;
  static const RecordSpec spec("PrincipalSummary", Unknown::Refuse,
                               {
                                   required<&PrincipalSummary::principal_id, UuidCodec>("principal_id"),
                                   required<&PrincipalSummary::kind>("kind"),
                                   required<&PrincipalSummary::status>("status"),
                                   written_as_null(optional<&PrincipalSummary::email>("email")),
                                   written_as_null(optional<&PrincipalSummary::name>("name")),
                                   written_as_null(optional<&PrincipalSummary::card_ref>("card_ref")),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<PrincipalPage>) {
  using namespace record;
  static const RecordSpec spec("PrincipalPage", Unknown::Refuse,
                               {
                                   required<&PrincipalPage::principals>("principals"),
                                   written_as_null(optional<&PrincipalPage::next, OptionalCodec<UuidCodec>>("next")),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<RoleAssignment>) {
  using namespace record;
  static const RecordSpec spec("RoleAssignment", Unknown::Refuse,
                               {
                                   required<&RoleAssignment::role>("role"),
                                   required<&RoleAssignment::source>("source"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<PrincipalRoles>) {
  using namespace record;
  static const RecordSpec spec("PrincipalRoles", Unknown::Refuse,
                               {
                                   required<&PrincipalRoles::principal_id, UuidCodec>("principal_id"),
                                   required<&PrincipalRoles::kind>("kind"),
                                   required<&PrincipalRoles::roles>("roles"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<RoleAssignmentChange>) {
  using namespace record;
  static const RecordSpec spec("RoleAssignmentChange", Unknown::Refuse,
                               {
                                   required<&RoleAssignmentChange::principal_id, UuidCodec>("principal_id"),
                                   required<&RoleAssignmentChange::kind>("kind"),
                                   required<&RoleAssignmentChange::role>("role"),
                                   required<&RoleAssignmentChange::changed>("changed"),
                                   required<&RoleAssignmentChange::roles>("roles"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<CredentialMetadata>) {
  using namespace record;
  static const RecordSpec spec("CredentialMetadata", Unknown::Ignore,
                               {
                                   required<&CredentialMetadata::id, UuidCodec>("id"),
                                   required<&CredentialMetadata::prefix>("prefix"),
                                   required<&CredentialMetadata::created_at>("created_at"),
                                   written_as_null(optional<&CredentialMetadata::expires_at>("expires_at")),
                                   written_as_null(optional<&CredentialMetadata::revoked_at>("revoked_at")),
                                   written_as_null(optional<&CredentialMetadata::last_used_at>("last_used_at")),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<CredentialListResponse>) {
  using namespace record;
  static const RecordSpec spec("CredentialListResponse", Unknown::Ignore,
                               {required<&CredentialListResponse::credentials>("credentials")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<IssuedCredential>) {
  using namespace record;
  static const RecordSpec spec("IssuedCredential", Unknown::Ignore,
                               {
                                   required<&IssuedCredential::id, UuidCodec>("id"),
                                   required<&IssuedCredential::credential>("credential"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<CreateServicePrincipalResponse>) {
  using namespace record;
  static const RecordSpec spec("CreateServicePrincipalResponse", Unknown::Ignore,
                               {
                                   required<&CreateServicePrincipalResponse::principal_id, UuidCodec>("principal_id"),
                                   required<&CreateServicePrincipalResponse::credential>("credential"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<CreateServicePrincipalRequest>) {
  using namespace record;
  static const RecordSpec spec(
      "CreateServicePrincipalRequest", Unknown::Refuse,
      {
          required<&CreateServicePrincipalRequest::name>("name"),
          required<&CreateServicePrincipalRequest::roles>("roles"),
          written_as_null(optional<&CreateServicePrincipalRequest::description>("description")),
      });
  return spec;
}

const record::RecordSpec& describe(record::Tag<RevokePrincipalRequest>) {
  using namespace record;
  static const RecordSpec spec("RevokePrincipalRequest", Unknown::Refuse,
                               {
                                   required<&RevokePrincipalRequest::principal_kind>("principal_kind"),
                                   required<&RevokePrincipalRequest::reason>("reason"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<PrincipalQuery>) {
  using namespace record;
  static const RecordSpec spec("PrincipalQuery", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   optional<&PrincipalQuery::kind>("kind"),
                                   optional<&PrincipalQuery::email>("email"),
                                   optional<&PrincipalQuery::name>("name"),
                                   optional<&PrincipalQuery::limit>("limit"),
                                   optional<&PrincipalQuery::after, OptionalCodec<UuidCodec>>("after"),
                               });
  return spec;
}

}  // namespace velk::client
