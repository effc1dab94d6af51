#include "spec/kinds/service_spec.hpp"

namespace velk::spec {

using namespace velk::record;

namespace {

using Bindings = ListCodec<Codec<VerificationBinding>>;

}  // namespace

const RecordSpec& describe(Tag<ComponentSource>) {
  static const RecordSpec spec("ComponentSource", Unknown::Ignore,
                               {required<&ComponentSource::path>("path"), required<&ComponentSource::kind>("kind")});
  return spec;
}

const RecordSpec& describe(Tag<CredentialRef>) {
  static const RecordSpec spec(
      "CredentialRef", Unknown::Ignore,
      {required<&CredentialRef::provider>("provider"), required<&CredentialRef::name>("name")});
  return spec;
}

const RecordSpec& describe(Tag<ServiceTable>) {
  static const RecordSpec spec("ServiceTable", Unknown::Refuse,
                               {required<&ServiceTable::name>("name"), required<&ServiceTable::schema>("schema")});
  return spec;
}

const Enumeration<ServiceRuntimeKind>& describe(Tag<ServiceRuntimeKind>) {
  static const Enumeration<ServiceRuntimeKind> spec(
      "ServiceRuntimeKind",
      {{ServiceRuntimeKind::Api, "api"}, {ServiceRuntimeKind::Mcp, "mcp"}, {ServiceRuntimeKind::Agent, "agent"}});
  return spec;
}

const Enumeration<ServiceRuntimeMode>& describe(Tag<ServiceRuntimeMode>) {
  static const Enumeration<ServiceRuntimeMode> spec("ServiceRuntimeMode",
                                                    {{ServiceRuntimeMode::InProcess, "in_process"}});
  return spec;
}

const RecordSpec& describe(Tag<ServiceRuntimePolicy>) {
  static const RecordSpec spec("ServiceRuntimePolicy", Unknown::Ignore,
                               {defaulted<&ServiceRuntimePolicy::runtime_hooks>("runtime_hooks")});
  return spec;
}

const RecordSpec& describe(Tag<ServiceRuntime>) {
  static const RecordSpec spec("ServiceRuntime", Unknown::Ignore,
                               {
                                   required<&ServiceRuntime::kind>("kind"),
                                   optional<&ServiceRuntime::framework>("framework"),
                                   optional<&ServiceRuntime::mode>("mode"),
                                   optional<&ServiceRuntime::strict>("strict"),
                                   defaulted_unless_empty<&ServiceRuntime::config, ValueMapCodec>("config"),
                                   optional<&ServiceRuntime::policy>("policy"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<ServiceComponent>) {
  static const RecordSpec spec("ServiceComponent", Unknown::Ignore,
                               {
                                   required<&ServiceComponent::alias>("alias"),
                                   required<&ServiceComponent::ref>("ref"),
                                   defaulted_unless_empty<&ServiceComponent::verified_by, Bindings>("verified_by"),
                                   optional<&ServiceComponent::source>("source"),
                                   defaulted_unless_empty<&ServiceComponent::config, ValueMapCodec>("config"),
                                   defaulted_unless_empty<&ServiceComponent::credential_refs>("credential_refs"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<ServiceSpec>) {
  static const RecordSpec spec(
      "ServiceSpec", Unknown::Refuse,
      {
          optional<&ServiceSpec::description>("description"),
          optional<&ServiceSpec::service_type>("service_type"),
          defaulted_unless_empty<&ServiceSpec::components>("components"),
          defaulted_unless_empty<&ServiceSpec::verified_by, Bindings>("verified_by"),
          defaulted_unless_empty<&ServiceSpec::tables>("tables"),
          optional<&ServiceSpec::entry_point>("entry_point"),
          defaulted_unless_empty<&ServiceSpec::deployment, ValueMapCodec>("deployment"),
          optional<&ServiceSpec::runtime>("runtime"),
          defaulted_unless_empty<&ServiceSpec::service_config, ValueMapCodec>("service_config"),
          defaulted_unless_empty<&ServiceSpec::credential_refs>("credential_refs"),
          optional<&ServiceSpec::content_hash>("content_hash"),
          optional<&ServiceSpec::lock_hash>("lock_hash"),
          defaulted_unless_empty<&ServiceSpec::metadata, ValueMapCodec>("metadata"),
      });
  return spec;
}

}  // namespace velk::spec
