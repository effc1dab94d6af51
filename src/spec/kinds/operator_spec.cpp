#include "spec/kinds/operator_spec.hpp"

#include <algorithm>
#include <array>
#include <cctype>

#include "spec/identity/identifier_codecs.hpp"

namespace velk::spec {

namespace {

std::string lower_case(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

using HeaderMapCodec = record::MapCodec<std::map<std::string, std::string>, record::Codec<std::string>>;

}  // namespace

bool is_credential_header(std::string_view name) {
  static constexpr std::array<std::string_view, 4> kExact = {"authorization", "proxy-authorization", "cookie",
                                                             "set-cookie"};
  static constexpr std::array<std::string_view, 3> kApiKeyParts = {"api-key", "api_key", "apikey"};
  const std::string lowered = lower_case(name);
  if (std::find(kExact.begin(), kExact.end(), lowered) != kExact.end()) return true;
  return std::any_of(kApiKeyParts.begin(), kApiKeyParts.end(),
                     [&](std::string_view part) { return lowered.find(part) != std::string::npos; });
}

std::map<std::string, std::string> OperatorHeadersCodec::read(record::Source& source) {
  std::map<std::string, std::string> headers = HeaderMapCodec::read(source);
  for (const auto& [name, value] : headers) {
    if (is_credential_header(name)) {
      source.fail_here("header `" + name +
                       "` carries a credential; set `auth` to name an operator connection, which holds the "
                       "credential, instead of writing it into the card");
    }
  }
  return headers;
}

void OperatorHeadersCodec::write(record::Sink& sink, const std::map<std::string, std::string>& headers) {
  HeaderMapCodec::write(sink, headers);
}

const record::Enumeration<HttpMethod>& describe(record::Tag<HttpMethod>) {
  static const record::Enumeration<HttpMethod> spec("HttpMethod", {{HttpMethod::Get, "get"},
                                                                   {HttpMethod::Post, "post"},
                                                                   {HttpMethod::Put, "put"},
                                                                   {HttpMethod::Patch, "patch"},
                                                                   {HttpMethod::Delete, "delete"}});
  return spec;
}

const record::Enumeration<PagerDutySeverity>& describe(record::Tag<PagerDutySeverity>) {
  static const record::Enumeration<PagerDutySeverity> spec("PagerDutySeverity",
                                                           {{PagerDutySeverity::Critical, "critical"},
                                                            {PagerDutySeverity::Error, "error"},
                                                            {PagerDutySeverity::Warning, "warning"},
                                                            {PagerDutySeverity::Info, "info"}});
  return spec;
}

const record::RecordSpec& describe(record::Tag<BearerAuth>) {
  using namespace velk::record;
  static const RecordSpec spec("BearerAuth", Unknown::Refuse,
                               {required<&BearerAuth::connection, IdentifierTextCodec>("connection")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<BasicAuth>) {
  using namespace velk::record;
  static const RecordSpec spec("BasicAuth", Unknown::Refuse,
                               {required<&BasicAuth::connection, IdentifierTextCodec>("connection")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<HeaderAuth>) {
  using namespace velk::record;
  static const RecordSpec spec("HeaderAuth", Unknown::Refuse,
                               {
                                   required<&HeaderAuth::name>("name"),
                                   required<&HeaderAuth::connection, IdentifierTextCodec>("connection"),
                               });
  return spec;
}

const record::UnionSpec& describe(record::Tag<HttpAuth>) {
  using namespace velk::record;
  static const UnionSpec spec = UnionDecl<HttpAuth>::internally_tagged("HttpAuth", "scheme")
                                    .struct_variant<BearerAuth>("bearer", "Bearer")
                                    .struct_variant<BasicAuth>("basic", "Basic")
                                    .struct_variant<HeaderAuth>("header", "Header");
  return spec;
}

const record::RecordSpec& describe(record::Tag<HttpAction>) {
  using namespace velk::record;
  static const RecordSpec spec("HttpAction", Unknown::Refuse,
                               {
                                   required<&HttpAction::method>("method"),
                                   required<&HttpAction::url>("url"),
                                   defaulted_unless_empty<&HttpAction::headers, OperatorHeadersCodec>("headers"),
                                   optional<&HttpAction::body>("body"),
                                   optional<&HttpAction::auth>("auth"),
                                   optional<&HttpAction::timeout_seconds>("timeout_seconds"),
                                   optional<&HttpAction::expect_status>("expect_status"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<PagerDutyChannel>) {
  using namespace velk::record;
  static const RecordSpec spec("PagerDutyChannel", Unknown::Refuse,
                               {
                                   required<&PagerDutyChannel::connection, IdentifierTextCodec>("connection"),
                                   required<&PagerDutyChannel::route>("route"),
                                   required<&PagerDutyChannel::severity>("severity"),
                                   required<&PagerDutyChannel::summary>("summary"),
                                   optional<&PagerDutyChannel::dedup_key>("dedup_key"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<SlackChannel>) {
  using namespace velk::record;
  static const RecordSpec spec("SlackChannel", Unknown::Refuse,
                               {
                                   required<&SlackChannel::connection, IdentifierTextCodec>("connection"),
                                   required<&SlackChannel::channel_id>("channel_id"),
                                   required<&SlackChannel::text>("text"),
                               });
  return spec;
}

const record::UnionSpec& describe(record::Tag<NotifyChannel>) {
  using namespace velk::record;
  static const UnionSpec spec = UnionDecl<NotifyChannel>::internally_tagged("NotifyChannel", "kind")
                                    .struct_variant<PagerDutyChannel>("pager_duty", "PagerDuty")
                                    .struct_variant<SlackChannel>("slack", "Slack");
  return spec;
}

const record::RecordSpec& describe(record::Tag<NotifyAction>) {
  using namespace velk::record;
  static const RecordSpec spec("NotifyAction", Unknown::Refuse, {required<&NotifyAction::channel>("channel")});
  return spec;
}

const record::UnionSpec& describe(record::Tag<OperatorAction>) {
  using namespace velk::record;
  static const UnionSpec spec = UnionDecl<OperatorAction>::internally_tagged("OperatorAction", "kind")
                                    .struct_variant<NotifyAction>("notify", "Notify")
                                    .struct_variant<HttpAction>("http", "Http");
  return spec;
}

const record::RecordSpec& describe(record::Tag<OperatorBudget>) {
  using namespace velk::record;
  static const RecordSpec spec("OperatorBudget", Unknown::Refuse,
                               {
                                   optional<&OperatorBudget::max_wall_seconds>("max_wall_seconds"),
                                   optional<&OperatorBudget::max_tool_calls>("max_tool_calls"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<OperatorSpec>) {
  using namespace velk::record;
  static const RecordSpec spec("OperatorSpec", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   optional<&OperatorSpec::description>("description"),
                                   flattened_union<&OperatorSpec::action>(),
                                   optional<&OperatorSpec::budget>("budget"),
                               });
  return spec;
}

Json operator_spec_to_json_value(const OperatorSpec& spec) { return record::write_value(spec); }

}  // namespace velk::spec
