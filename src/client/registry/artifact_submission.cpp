#include "client/registry/artifact_submission.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <set>
#include <system_error>
#include <utility>

#include "base/crypto/blake3.hpp"
#include "base/crypto/sha256.hpp"
#include "base/runtime/blocking_call.hpp"
#include "base/text/base64.hpp"
#include "base/text/hex.hpp"
#include "cards/metadata.hpp"
#include "client/registry/registry_error.hpp"
#include "spec/identity/card_ref_record.hpp"
#include "spec/prompt/canonical_json.hpp"

namespace velk::client {
namespace {

constexpr std::size_t kChunkBytes = 65536;

[[noreturn]] void throw_io_error(const std::filesystem::path& file, int error) {
  throw RegistryError(
      RegistryError::ArtifactMaterialization{file.string() + ": " + std::system_category().message(error)});
}

[[noreturn]] void throw_registry(spec::VelkErrorKind kind, std::string message, Json details) {
  throw RegistryError(spec::VelkError(kind, std::move(message), std::move(details)));
}

class ReadDescriptor {
 public:
  explicit ReadDescriptor(const std::filesystem::path& file) : descriptor_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (descriptor_ < 0) throw_io_error(file, errno);
  }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;
  ~ReadDescriptor() { ::close(descriptor_); }

  int get() const noexcept { return descriptor_; }

 private:
  int descriptor_;
};

// Fills in the digest and size of one declared artifact, or refuses the
// declared values that differ (the size first).
void check_declared(loader::ArtifactManifestEntry& entry, const ArtifactDigest& digest) {
  if (entry.size_bytes && *entry.size_bytes != digest.size_bytes) {
    throw_registry(spec::VelkErrorKind::RegistryManifestHashMismatch, "local artifact size does not match its manifest",
                   Json{{"relative_path", entry.relative_path},
                        {"expected_size_bytes", *entry.size_bytes},
                        {"actual_size_bytes", digest.size_bytes}});
  }
  entry.size_bytes = digest.size_bytes;
  if (entry.sha256 && *entry.sha256 != digest.sha256) {
    throw_registry(spec::VelkErrorKind::RegistryManifestHashMismatch,
                   "local artifact digest does not match its manifest", Json{{"relative_path", entry.relative_path}});
  }
  entry.sha256 = digest.sha256;
}

void prepare_card(loader::CardSubmission& card, const std::map<std::string, std::filesystem::path>& sources) {
  std::stable_sort(card.artifacts.begin(), card.artifacts.end(),
                   [](const auto& left, const auto& right) { return left.relative_path < right.relative_path; });
  for (loader::ArtifactManifestEntry& entry : card.artifacts) {
    const auto source = sources.find(entry.relative_path);
    if (source != sources.end()) check_declared(entry, hash_artifacts(source->second));
  }
  card.metadata.artifact_hash.reset();
  if (!card.artifacts.empty()) card.metadata.artifact_hash = artifact_manifest_hash(card.artifacts);
}

void check_coverage(const std::vector<loader::CardSubmission>& cards,
                    const std::map<std::string, std::filesystem::path>& sources) {
  std::set<std::string> declared;
  for (const loader::CardSubmission& card : cards) {
    for (const loader::ArtifactManifestEntry& entry : card.artifacts) declared.insert(entry.relative_path);
  }
  for (const std::string& path : declared) {
    if (!sources.contains(path)) {
      throw_registry(spec::VelkErrorKind::RegistryUploadInterrupted, "a declared artifact has no local source",
                     Json{{"relative_path", path}});
    }
  }
  for (const auto& [path, file] : sources) {
    if (!declared.contains(path)) {
      throw_registry(spec::VelkErrorKind::RegistryInvalidArtifactPath,
                     "a local artifact source is not declared by any submission", Json{{"relative_path", path}});
    }
  }
}

PreparedSubmission prepare_submission(RegistrationRequest request) {
  for (loader::CardSubmission& card : request.submissions) prepare_card(card, request.artifact_sources);
  check_coverage(request.submissions, request.artifact_sources);
  return PreparedSubmission{std::move(request.submissions), std::move(request.artifact_sources)};
}

// An artifact of the request body: content_type always written.
const record::RecordSpec& body_artifact_spec() {
  using namespace record;
  static const RecordSpec spec(
      "ArtifactManifestEntry", Unknown::Refuse, LeaveOff::DefaultedOnly,
      {
          required<&loader::ArtifactManifestEntry::relative_path>("relative_path"),
          optional<&loader::ArtifactManifestEntry::sha256>("sha256"),
          optional<&loader::ArtifactManifestEntry::size_bytes>("size_bytes"),
          written_as_null(optional<&loader::ArtifactManifestEntry::content_type>("content_type")),
      });
  return spec;
}

struct BodyArtifactsCodec {
  static void write(record::Sink& sink, const std::vector<loader::ArtifactManifestEntry>& artifacts) {
    sink.begin_array();
    for (const loader::ArtifactManifestEntry& entry : artifacts)
      record::write_record(sink, body_artifact_spec(), &entry);
    sink.end_array();
  }
};

const record::RecordSpec& body_card_spec() {
  using namespace record;
  static const RecordSpec spec("CardSubmission", Unknown::Refuse,
                               {
                                   required<&loader::CardSubmission::api_version>("apiVersion"),
                                   required<&loader::CardSubmission::kind>("kind"),
                                   required<&loader::CardSubmission::metadata>("metadata"),
                                   required<&loader::CardSubmission::spec, loader::SpecTextCodec>("spec"),
                                   required<&loader::CardSubmission::artifacts, BodyArtifactsCodec>("artifacts"),
                               });
  return spec;
}

struct RequestBody {
  const std::vector<loader::CardSubmission>* submissions = nullptr;
};

struct RequestBodyCodec {
  static void write(record::Sink& sink, const RequestBody& body) {
    sink.begin_object();
    sink.key("submissions");
    sink.begin_array();
    for (const loader::CardSubmission& card : *body.submissions) record::write_record(sink, body_card_spec(), &card);
    sink.end_array();
    sink.end_object();
  }
};

}  // namespace

ArtifactDigest hash_artifacts(const std::filesystem::path& file) {
  const ReadDescriptor descriptor(file);
  crypto::Sha256 hasher;
  std::uint64_t size = 0;
  std::vector<std::uint8_t> chunk(kChunkBytes);
  while (true) {
    const ::ssize_t count = ::read(descriptor.get(), chunk.data(), chunk.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      throw_io_error(file, errno);
    }
    if (count == 0) break;
    hasher.update(std::span<const std::uint8_t>(chunk.data(), static_cast<std::size_t>(count)));
    size += static_cast<std::uint64_t>(count);
  }
  const crypto::Sha256Digest digest = hasher.finish();
  return ArtifactDigest{text::base64_encode(std::span<const std::uint8_t>(digest)), size};
}

std::string artifact_manifest_hash(const std::vector<loader::ArtifactManifestEntry>& artifacts) {
  Json manifest = Json::array();
  for (const loader::ArtifactManifestEntry& entry : artifacts) {
    Json object = Json::object();
    object["content_type"] = entry.content_type ? Json(*entry.content_type) : Json(nullptr);
    object["relative_path"] = entry.relative_path;
    if (entry.sha256) object["sha256"] = *entry.sha256;
    if (entry.size_bytes) object["size_bytes"] = *entry.size_bytes;
    manifest.push_back(std::move(object));
  }
  crypto::Blake3 hasher;
  hasher.update(spec::write_canonical_json(manifest));
  const crypto::Blake3Digest digest = hasher.finish();
  return text::to_hex_lower(digest);
}

runtime::Task<PreparedSubmission> build_submission(const RegistrationRequest& request) {
  auto prepare = [copy = request]() mutable { return prepare_submission(std::move(copy)); };
  co_return co_await runtime::blocking_call(std::move(prepare));
}

std::string write_registration_request_body(const std::vector<loader::CardSubmission>& submissions) {
  return record::write_text<RequestBody, RequestBodyCodec>(RequestBody{&submissions});
}

}  // namespace velk::client
