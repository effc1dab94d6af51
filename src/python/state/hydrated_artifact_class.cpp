#include "python/state/hydrated_artifact_class.hpp"

#include "python/data/data_python_calls.hpp"

namespace velk::python {
namespace {

std::string artifact_relative_path(const HydratedArtifactObject& artifact) { return artifact.relative_path; }
Ref artifact_local_path(const HydratedArtifactObject& artifact) { return python_path(artifact.local_path); }
std::string artifact_sha256(const HydratedArtifactObject& artifact) { return artifact.sha256; }
std::uint64_t artifact_size_bytes(const HydratedArtifactObject& artifact) { return artifact.size_bytes; }
std::optional<std::string> artifact_content_type(const HydratedArtifactObject& artifact) {
  return artifact.content_type;
}

}  // namespace

template <>
const ClassSpec& class_spec<HydratedArtifactObject>() {
  static const ClassSpec spec =
      ClassBuilder<HydratedArtifactObject>("HydratedArtifact", "velk.state",
                                           "Immutable Python descriptor for one verified local artifact.")
          .getter<&artifact_relative_path>("relative_path", "Return the manifest-relative artifact path.")
          .getter<&artifact_local_path, "os.PathLike[str]">("local_path", "Return the absolute confined payload path.")
          .getter<&artifact_sha256>("sha256", "Return the verified base64-encoded SHA-256 digest.")
          .getter<&artifact_size_bytes>("size_bytes", "Return the verified payload length.")
          .getter<&artifact_content_type>("content_type", "Return the declared media type, when present.")
          .not_subclassable()
          .build();
  return spec;
}

void add_hydrated_artifact_class(PyObject* module) { add_class<HydratedArtifactObject>(module); }

}  // namespace velk::python
