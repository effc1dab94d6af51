#include "client/state/bundle_manifest.hpp"

#include <limits>

#include "base/record/messages.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::client {

namespace {

struct BundleSizeCodec {
  static std::int64_t read(record::Source& source) {
    const std::uint64_t size = record::Codec<std::uint64_t>::read(source);
    if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      source.fail_here(record::invalid_value(record::found_unsigned(size), "i64"));
    }
    return static_cast<std::int64_t>(size);
  }
  static void write(record::Sink& sink, std::int64_t size) { sink.signed_integer(size); }
};

const record::Enumeration<spec::HydrationMode>& hydration_modes() {
  static const record::Enumeration<spec::HydrationMode> modes("HydrationMode",
                                                              {
                                                                  {spec::HydrationMode::Metadata, "metadata"},
                                                                  {spec::HydrationMode::Complete, "complete"},
                                                              });
  return modes;
}

const record::RecordSpec& bundle_artifact_spec() {
  using namespace velk::record;
  static const RecordSpec spec("HydratedArtifactManifest", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   required<&HydratedArtifactManifest::relative_path>("relative_path"),
                                   required<&HydratedArtifactManifest::sha256>("sha256"),
                                   required<&HydratedArtifactManifest::size_bytes, BundleSizeCodec>("size_bytes"),
                                   optional<&HydratedArtifactManifest::content_type>("content_type"),
                                   optional<&HydratedArtifactManifest::local_path>("local_path"),
                               });
  return spec;
}

}  // namespace

spec::HydrationMode HydrationModeCodec::read(record::Source& source) { return hydration_modes().read(source); }

void HydrationModeCodec::write(record::Sink& sink, spec::HydrationMode mode) { hydration_modes().write(sink, mode); }

HydratedArtifactManifest BundleArtifactCodec::read(record::Source& source) {
  const record::RecordSpec& spec = bundle_artifact_spec();
  HydratedArtifactManifest artifact;
  record::read_record(source, spec, &artifact, spec.label);
  return artifact;
}

const record::RecordSpec& describe(record::Tag<HydratedCardManifest>) {
  using namespace velk::record;
  static const RecordSpec spec("HydratedCardManifest", Unknown::Ignore,
                               {
                                   required<&HydratedCardManifest::aliases>("aliases"),
                                   required<&HydratedCardManifest::card_ref>("card_ref"),
                                   required<&HydratedCardManifest::card_path>("card_path"),
                                   required<&HydratedCardManifest::relationships_path>("relationships_path"),
                                   required<&HydratedCardManifest::artifact_inventory_path>("artifact_inventory_path"),
                                   required<&HydratedCardManifest::artifacts, BundleArtifactListCodec>("artifacts"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<HydratedBundleManifest>) {
  using namespace velk::record;
  static const RecordSpec spec(
      "HydratedBundleManifest", Unknown::Ignore,
      {
          required<&HydratedBundleManifest::api_version>("apiVersion"),
          required<&HydratedBundleManifest::hydration, HydrationModeCodec>("hydration"),
          required<&HydratedBundleManifest::root>("root"),
          required<&HydratedBundleManifest::cards>("cards"),
          required<&HydratedBundleManifest::card_count>("card_count"),
          required<&HydratedBundleManifest::artifact_count>("artifact_count"),
          required<&HydratedBundleManifest::downloaded_artifact_count>("downloaded_artifact_count"),
      });
  return spec;
}

}  // namespace velk::client
