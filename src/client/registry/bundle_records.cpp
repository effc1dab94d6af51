#include "client/registry/bundle_records.hpp"

#include "spec/identity/card_ref_record.hpp"

namespace velk::client {

namespace {

const record::Enumeration<spec::HydrationMode>& hydration_modes() {
  static const record::Enumeration<spec::HydrationMode> modes("HydrationMode",
                                                              {
                                                                  {spec::HydrationMode::Metadata, "metadata"},
                                                                  {spec::HydrationMode::Complete, "complete"},
                                                              });
  return modes;
}

}  // namespace

spec::HydrationMode HydrationModeCodec::read(record::Source& source) { return hydration_modes().read(source); }

void HydrationModeCodec::write(record::Sink& sink, spec::HydrationMode mode) { hydration_modes().write(sink, mode); }

const record::RecordSpec& describe(record::Tag<HydratedCardManifest>) {
  using namespace velk::record;
  static const RecordSpec spec("HydratedCardManifest", Unknown::Ignore,
                               {
                                   required<&HydratedCardManifest::aliases>("aliases"),
                                   required<&HydratedCardManifest::card_ref>("card_ref"),
                                   required<&HydratedCardManifest::card_path>("card_path"),
                                   required<&HydratedCardManifest::relationships_path>("relationships_path"),
                                   required<&HydratedCardManifest::artifact_inventory_path>("artifact_inventory_path"),
                                   required<&HydratedCardManifest::artifacts>("artifacts"),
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
