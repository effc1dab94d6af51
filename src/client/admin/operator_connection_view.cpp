#include "client/admin/operator_connection_view.hpp"

#include "client/admin/uuid_codecs.hpp"
#include "spec/identity/identifier_codecs.hpp"
#include "spec/identity/rule_codecs.hpp"
#include "spec/identity/url_rules.hpp"
#include "spec/kinds/utc_instant_codec.hpp"

namespace velk::client {

const record::Enumeration<OperatorConnectionStatus>& describe(record::Tag<OperatorConnectionStatus>) {
  static const record::Enumeration<OperatorConnectionStatus> spec(
      "OperatorConnectionStatus",
      {{OperatorConnectionStatus::Active, "active"}, {OperatorConnectionStatus::Disabled, "disabled"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<SlackConnectionDetails>) {
  using namespace record;
  static const RecordSpec spec("SlackConnectionDetails", Unknown::Refuse,
                               {required<&SlackConnectionDetails::workspace_id>("workspace_id")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<PagerDutyConnectionDetails>) {
  static const record::RecordSpec spec("PagerDutyConnectionDetails", record::Unknown::Refuse, {});
  return spec;
}

const record::RecordSpec& describe(record::Tag<HttpConnectionDetails>) {
  using namespace record;
  using OriginCodec = spec::RuleCodec<spec::parse_origin_text, spec::OriginError>;
  static const RecordSpec spec("HttpConnectionDetails", Unknown::Refuse,
                               {
                                   required<&HttpConnectionDetails::origin, OriginCodec>("origin"),
                                   required<&HttpConnectionDetails::auth>("auth"),
                               });
  return spec;
}

const record::UnionSpec& describe(record::Tag<OperatorConnectionDetails>) {
  using namespace record;
  static const UnionSpec spec =
      UnionDecl<OperatorConnectionDetails>::internally_tagged("OperatorConnectionDetails", "provider")
          .struct_variant<SlackConnectionDetails>("slack", "Slack")
          .struct_variant<PagerDutyConnectionDetails>("pager_duty", "PagerDuty")
          .struct_variant<HttpConnectionDetails>("http", "Http");
  return spec;
}

const record::RecordSpec& describe(record::Tag<OperatorConnectionView>) {
  using namespace record;
  static const RecordSpec spec("OperatorConnectionView", Unknown::Refuse,
                               {
                                   required<&OperatorConnectionView::connection_id, UuidV7Codec>("connection_id"),
                                   required<&OperatorConnectionView::name, spec::IdentifierTextCodec>("name"),
                                   flattened_union<&OperatorConnectionView::details>(),
                                   required<&OperatorConnectionView::status>("status"),
                                   required<&OperatorConnectionView::created_at, spec::UtcInstantCodec>("created_at"),
                                   required<&OperatorConnectionView::updated_at, spec::UtcInstantCodec>("updated_at"),
                               });
  return spec;
}

OperatorConnectionView read_operator_connection_view(std::string_view text) {
  return record::read_from_text<OperatorConnectionView>(text);
}

std::string operator_connection_view_text(const OperatorConnectionView& view) {
  return record::write_indented_text(view);
}

std::string operator_connection_views_text(const std::vector<OperatorConnectionView>& views) {
  return record::write_indented_text(views);
}

Json operator_connection_view_to_json_value(const OperatorConnectionView& view) { return record::write_value(view); }

}  // namespace velk::client
