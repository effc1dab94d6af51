#include "client/registry/hydrated_artifact_manifest.hpp"

#include <limits>

#include "base/record/messages.hpp"

namespace velk::client {

namespace {

// A size read as an unsigned integer that fits the signed record member.
struct ArtifactSizeCodec {
  static std::int64_t read(record::Source& source) {
    const std::uint64_t size = record::Codec<std::uint64_t>::read(source);
    if (size > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      source.fail_here(record::invalid_value(record::found_unsigned(size), "i64"));
    }
    return static_cast<std::int64_t>(size);
  }
  static void write(record::Sink& sink, std::int64_t size) { sink.signed_integer(size); }
};

}  // namespace

const record::RecordSpec& describe(record::Tag<HydratedArtifactManifest>) {
  using namespace record;
  static const RecordSpec spec("HydratedArtifactManifest", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   required<&HydratedArtifactManifest::relative_path>("relative_path"),
                                   required<&HydratedArtifactManifest::sha256>("sha256"),
                                   required<&HydratedArtifactManifest::size_bytes, ArtifactSizeCodec>("size_bytes"),
                                   written_as_null(optional<&HydratedArtifactManifest::content_type>("content_type")),
                                   written_as_null(optional<&HydratedArtifactManifest::local_path>("local_path")),
                               });
  return spec;
}

}  // namespace velk::client
