#include "client/admin/policy_subjects.hpp"

#include "client/admin/uuid_codecs.hpp"
#include "spec/identity/identifier_codecs.hpp"

namespace velk::client {

const record::RecordSpec& describe(record::Tag<PrincipalSubject>) {
  using namespace record;
  static const RecordSpec spec("PrincipalSubject", Unknown::Refuse,
                               {required<&PrincipalSubject::principal_id, UuidCodec>("principal_id")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<RoleSubject>) {
  using namespace record;
  static const RecordSpec spec("RoleSubject", Unknown::Refuse,
                               {required<&RoleSubject::role_name, spec::IdentifierTextCodec>("role_name")});
  return spec;
}

const record::UnionSpec& describe(record::Tag<GatewayLimitSubject>) {
  using namespace record;
  static const UnionSpec spec = UnionDecl<GatewayLimitSubject>::externally_tagged("GatewayLimitSubject")
                                    .unit_variant<TenantSubject>("tenant", "Tenant")
                                    .struct_variant<PrincipalSubject>("principal", "Principal");
  return spec;
}

const record::UnionSpec& describe(record::Tag<GatewayPolicySubject>) {
  using namespace record;
  static const UnionSpec spec = UnionDecl<GatewayPolicySubject>::externally_tagged("GatewayPolicySubject")
                                    .unit_variant<TenantSubject>("tenant", "Tenant")
                                    .struct_variant<PrincipalSubject>("principal", "Principal")
                                    .struct_variant<RoleSubject>("role", "Role");
  return spec;
}

}  // namespace velk::client
