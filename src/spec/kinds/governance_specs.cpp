#include "spec/kinds/governance_specs.hpp"

namespace velk::spec {

const record::RecordSpec& describe(record::Tag<PolicyRule>) {
  using namespace velk::record;
  static const RecordSpec spec("PolicyRule", Unknown::Ignore,
                               {
                                   required<&PolicyRule::name>("name"),
                                   required<&PolicyRule::expression>("expression"),
                                   required<&PolicyRule::action>("action"),
                                   defaulted_unless_empty<&PolicyRule::metadata, ValueMapCodec>("metadata"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<PolicySpec>) {
  using namespace velk::record;
  static const RecordSpec spec("PolicySpec", Unknown::Ignore,
                               {
                                   optional<&PolicySpec::description>("description"),
                                   defaulted_unless_empty<&PolicySpec::rules>("rules"),
                                   optional<&PolicySpec::enforcement>("enforcement"),
                                   defaulted_unless_empty<&PolicySpec::details, ValueMapCodec>("details"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<McpSpec>) {
  using namespace velk::record;
  static const RecordSpec spec("McpSpec", Unknown::Ignore,
                               {
                                   optional<&McpSpec::description>("description"),
                                   required<&McpSpec::server_name>("server_name"),
                                   optional<&McpSpec::transport>("transport"),
                                   defaulted_unless_empty<&McpSpec::tool_refs>("tool_refs"),
                                   defaulted_unless_empty<&McpSpec::scopes>("scopes"),
                                   defaulted_unless_empty<&McpSpec::details, ValueMapCodec>("details"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<AuditSpec>) {
  using namespace velk::record;
  static const RecordSpec spec("AuditSpec", Unknown::Ignore,
                               {
                                   optional<&AuditSpec::description>("description"),
                                   defaulted_unless_empty<&AuditSpec::subject_refs>("subject_refs"),
                                   defaulted_unless_empty<&AuditSpec::policy_refs>("policy_refs"),
                                   defaulted_unless_empty<&AuditSpec::evidence_refs>("evidence_refs"),
                                   defaulted_unless_empty<&AuditSpec::details, ValueMapCodec>("details"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<FrameworkAdapterRef>) {
  using namespace velk::record;
  static const RecordSpec spec("FrameworkAdapterRef", Unknown::Ignore,
                               {
                                   required<&FrameworkAdapterRef::name>("name"),
                                   required<&FrameworkAdapterRef::version>("version"),
                                   defaulted_unless_empty<&FrameworkAdapterRef::config, ValueMapCodec>("config"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<ArtifactSpec>) {
  using namespace velk::record;
  static const RecordSpec spec("ArtifactSpec", Unknown::Ignore,
                               {
                                   required<&ArtifactSpec::artifact_kind>("artifact_kind"),
                                   defaulted_unless_empty<&ArtifactSpec::artifact_uris>("artifact_uris"),
                                   optional<&ArtifactSpec::content_type>("content_type"),
                                   optional<&ArtifactSpec::size_bytes>("size_bytes"),
                                   optional<&ArtifactSpec::integrity>("integrity"),
                                   optional<&ArtifactSpec::schema_ref>("schema_ref"),
                                   optional<&ArtifactSpec::framework_adapter>("framework_adapter"),
                                   optional<&ArtifactSpec::external_uri>("external_uri"),
                                   defaulted_unless_empty<&ArtifactSpec::metadata, ValueMapCodec>("metadata"),
                               });
  return spec;
}

}  // namespace velk::spec
