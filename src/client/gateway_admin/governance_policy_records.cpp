#include "client/gateway_admin/governance_policy_records.hpp"

#include "client/admin/uuid_codecs.hpp"
#include "client/gateway_admin/gateway_value_codecs.hpp"
#include "spec/identity/identifier_codecs.hpp"
#include "spec/kinds/utc_instant_codec.hpp"

namespace velk::client {
namespace {

using CountCodec = record::OptionalCodec<NonzeroCountCodec>;

}  // namespace

const record::RecordSpec& describe(record::Tag<PrincipalSubject>) {
  using namespace velk::record;
  static const RecordSpec spec("PrincipalSubject", Unknown::Refuse,
                               {required<&PrincipalSubject::principal_id, UuidCodec>("principal_id")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<RoleSubject>) {
  using namespace velk::record;
  static const RecordSpec spec("RoleSubject", Unknown::Refuse,
                               {required<&RoleSubject::role_name, spec::IdentifierTextCodec>("role_name")});
  return spec;
}

const record::UnionSpec& describe(record::Tag<GatewayLimitSubject>) {
  using namespace velk::record;
  static const UnionSpec spec = [] {
    UnionSpec subject = UnionDecl<GatewayLimitSubject>::externally_tagged("GatewayLimitSubject")
                            .unit_variant<TenantSubject>("tenant", "Tenant")
                            .struct_variant<PrincipalSubject>("principal", "Principal");
    read_variant_object_only_from_values<GatewayLimitSubject, PrincipalSubject>(subject, 1);
    return subject;
  }();
  return spec;
}

const record::UnionSpec& describe(record::Tag<GatewayPolicySubject>) {
  using namespace velk::record;
  static const UnionSpec spec = [] {
    UnionSpec subject = UnionDecl<GatewayPolicySubject>::externally_tagged("GatewayPolicySubject")
                            .unit_variant<TenantSubject>("tenant", "Tenant")
                            .struct_variant<PrincipalSubject>("principal", "Principal")
                            .struct_variant<RoleSubject>("role", "Role");
    read_variant_object_only_from_values<GatewayPolicySubject, PrincipalSubject>(subject, 1);
    read_variant_object_only_from_values<GatewayPolicySubject, RoleSubject>(subject, 2);
    return subject;
  }();
  return spec;
}

const record::RecordSpec& describe(record::Tag<DeploymentTarget>) {
  using namespace velk::record;
  static const RecordSpec spec("DeploymentTarget", Unknown::Refuse,
                               {required<&DeploymentTarget::deployment, spec::IdentifierTextCodec>("deployment")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<ModelTarget>) {
  using namespace velk::record;
  static const RecordSpec spec("ModelTarget", Unknown::Refuse, {required<&ModelTarget::model>("model")});
  return spec;
}

const record::UnionSpec& describe(record::Tag<GatewayPolicyTarget>) {
  using namespace velk::record;
  static const UnionSpec spec = [] {
    UnionSpec target = UnionDecl<GatewayPolicyTarget>::externally_tagged("GatewayPolicyTarget")
                           .unit_variant<AllTarget>("all", "All")
                           .struct_variant<DeploymentTarget>("deployment", "Deployment")
                           .struct_variant<ModelTarget>("model", "Model");
    read_variant_object_only_from_values<GatewayPolicyTarget, DeploymentTarget>(target, 1);
    read_variant_object_only_from_values<GatewayPolicyTarget, ModelTarget>(target, 2);
    return target;
  }();
  return spec;
}

const record::RecordSpec& describe(record::Tag<GatewayLimit>) {
  using namespace velk::record;
  static const RecordSpec spec(
      "GatewayLimit", Unknown::Refuse, LeaveOff::DefaultedOnly,
      {
          required<&GatewayLimit::subject>("subject"),
          required<&GatewayLimit::target>("target"),
          written_as_null(optional<&GatewayLimit::requests_per_minute, CountCodec>("requests_per_minute")),
          written_as_null(optional<&GatewayLimit::tokens_per_minute, CountCodec>("tokens_per_minute")),
          written_as_null(optional<&GatewayLimit::concurrent_calls, CountCodec>("concurrent_calls")),
      });
  return spec;
}

const record::Enumeration<GatewayBudgetPeriod>& describe(record::Tag<GatewayBudgetPeriod>) {
  static const record::Enumeration<GatewayBudgetPeriod> spec(
      "GatewayBudgetPeriod", {{GatewayBudgetPeriod::CalendarDayUtc, "calendar_day_utc"},
                              {GatewayBudgetPeriod::CalendarMonthUtc, "calendar_month_utc"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<GatewayBudget>) {
  using namespace velk::record;
  static const RecordSpec spec("GatewayBudget", Unknown::Refuse,
                               {
                                   required<&GatewayBudget::subject>("subject"),
                                   required<&GatewayBudget::period>("period"),
                                   required<&GatewayBudget::amount, DecimalCodec>("amount"),
                                   required<&GatewayBudget::currency, CurrencyCodec>("currency"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GatewayPriceRate>) {
  using namespace velk::record;
  static const RecordSpec spec("GatewayPriceRate", Unknown::Refuse,
                               {
                                   required<&GatewayPriceRate::dimension>("dimension"),
                                   required<&GatewayPriceRate::unit>("unit"),
                                   required<&GatewayPriceRate::price, DecimalCodec>("price"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GatewayModelPricing>) {
  using namespace velk::record;
  static const RecordSpec spec("GatewayModelPricing", Unknown::Refuse,
                               {
                                   required<&GatewayModelPricing::model>("model"),
                                   required<&GatewayModelPricing::version>("version"),
                                   required<&GatewayModelPricing::currency, CurrencyCodec>("currency"),
                                   required<&GatewayModelPricing::effective_at, spec::UtcInstantCodec>("effective_at"),
                                   required<&GatewayModelPricing::active>("active"),
                                   required<&GatewayModelPricing::rates>("rates"),
                               });
  return spec;
}

const record::Enumeration<GatewayUnknownCost>& describe(record::Tag<GatewayUnknownCost>) {
  static const record::Enumeration<GatewayUnknownCost> spec(
      "GatewayUnknownCost",
      {{GatewayUnknownCost::Reject, "reject"}, {GatewayUnknownCost::AllowUnpriced, "allow_unpriced"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<GatewayGovernancePolicy>) {
  using namespace velk::record;
  static const RecordSpec spec("GatewayGovernancePolicy", Unknown::Refuse,
                               {
                                   required<&GatewayGovernancePolicy::limits>("limits"),
                                   required<&GatewayGovernancePolicy::budgets>("budgets"),
                                   required<&GatewayGovernancePolicy::pricing>("pricing"),
                                   required<&GatewayGovernancePolicy::unknown_cost>("unknown_cost"),
                               });
  return spec;
}

GatewayGovernancePolicy parse_governance_policy_json(std::string_view text) {
  return record::read_from_text<GatewayGovernancePolicy>(text);
}

GatewayGovernancePolicy governance_policy_from_json_value(const Json& value) {
  return record::read_from_value<GatewayGovernancePolicy>(value);
}

std::string write_governance_policy_json(const GatewayGovernancePolicy& policy) { return record::write_text(policy); }

Json governance_policy_to_json_value(const GatewayGovernancePolicy& policy) { return record::write_value(policy); }

}  // namespace velk::client
