#include "client/registry/hydrated_artifact_manifest.hpp"

namespace velk::client {

const record::RecordSpec& describe(record::Tag<HydratedArtifactManifest>) {
  using namespace record;
  static const RecordSpec spec("HydratedArtifactManifest", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   required<&HydratedArtifactManifest::relative_path>("relative_path"),
                                   required<&HydratedArtifactManifest::sha256>("sha256"),
                                   required<&HydratedArtifactManifest::size_bytes>("size_bytes"),
                                   written_as_null(optional<&HydratedArtifactManifest::content_type>("content_type")),
                                   written_as_null(optional<&HydratedArtifactManifest::local_path>("local_path")),
                               });
  return spec;
}

Json hydrated_artifacts_to_json_value(const std::vector<HydratedArtifactManifest>& artifacts) {
  return record::write_value(artifacts);
}

}  // namespace velk::client
