#include "client/state/bundle_yaml.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/failure/read_error.hpp"
#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "cards/card_helper.hpp"
#include "cards/envelope_readers.hpp"
#include "cards/single_yaml_document.hpp"
#include "client/state/bundle_error.hpp"

namespace velk::client {

namespace {

namespace fs = std::filesystem;

[[noreturn]] void throw_unreadable(const fs::path& path, std::string source) {
  throw invalid_state_bundle_error("hydrated bundle file cannot be read",
                                   Json{{"path", path_json_text(path)}, {"source", std::move(source)}});
}

[[noreturn]] void throw_invalid_yaml(const fs::path& path, const ReadError& error) {
  throw invalid_state_bundle_error("hydrated bundle YAML is invalid",
                                   Json{{"path", path_json_text(path)}, {"source", error.what()}});
}

class OpenFile {
 public:
  explicit OpenFile(const fs::path& path) : descriptor_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~OpenFile() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int descriptor() const { return descriptor_; }

 private:
  int descriptor_;
};

// T from one document of `bytes`; an empty text is one empty document.
template <typename T, typename As = record::Codec<T>>
T read_per_card_document(const fs::path& path, std::string_view bytes) {
  try {
    yaml::DocumentStream stream(bytes);
    const yaml::Document document = *stream.next();
    T value = record::read_from_yaml<T, As>(document, record::YamlScalars::AsWritten);
    if (stream.next()) throw ReadError(std::string(yaml::kMoreThanOneDocument));
    return value;
  } catch (const ReadError& error) {
    throw_invalid_yaml(path, error);
  }
}

}  // namespace

std::string read_bundle_yaml_bytes(const fs::path& path) {
  const OpenFile file(path);
  if (file.descriptor() < 0) throw_unreadable(path, os_error_text(errno));
  std::string bytes;
  char buffer[65536];
  for (;;) {
    const ::ssize_t count = ::read(file.descriptor(), buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw_unreadable(path, os_error_text(errno));
    }
    if (count == 0) return bytes;
    if (bytes.size() + static_cast<std::size_t>(count) > kMaxBundleYamlBytes) {
      throw_unreadable(path, "file is larger than the 16 MiB (16777216 bytes) a bundle YAML file may hold");
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

HydratedBundleManifest read_bundle_manifest_yaml(std::string_view bytes) {
  return cards::read_single_yaml_document<HydratedBundleManifest>(bytes, record::YamlScalars::AsWritten);
}

cards::Relationships read_relationship_projection(const fs::path& path) {
  return read_per_card_document<cards::Relationships>(path, read_bundle_yaml_bytes(path));
}

std::vector<HydratedArtifactManifest> read_artifact_inventory_projection(const fs::path& path) {
  return read_per_card_document<std::vector<HydratedArtifactManifest>>(path, read_bundle_yaml_bytes(path));
}

AliasRecord read_alias_projection(const fs::path& path) {
  return read_per_card_document<AliasRecord>(path, read_bundle_yaml_bytes(path));
}

cards::Card read_card_document(const fs::path& path) {
  cards::CardHelper helper = read_per_card_document<cards::CardHelper>(path, read_bundle_yaml_bytes(path));
  try {
    return cards::finish_card_envelope(std::move(helper));
  } catch (const ReadError& error) {
    throw_invalid_yaml(path, error);
  }
}

}  // namespace velk::client
