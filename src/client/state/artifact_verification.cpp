#include "client/state/artifact_verification.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

#include "base/crypto/sha256.hpp"
#include "base/text/base64.hpp"
#include "client/state/bundle_error.hpp"
#include "client/state/bundle_paths.hpp"

namespace velk::client {

namespace {

namespace fs = std::filesystem;

bool is_path_character(char character) {
  return (character >= 'a' && character <= 'z') || (character >= 'A' && character <= 'Z') ||
         (character >= '0' && character <= '9') || character == '-' || character == '.' || character == '_';
}

bool is_confined_segment(std::string_view segment) {
  if (segment.empty() || segment == "." || segment == "..") return false;
  for (const char character : segment) {
    if (!is_path_character(character)) return false;
  }
  return true;
}

// Non-empty, relative, "/"-separated segments of the path alphabet, none of
// them empty, "." or "..".
bool is_confined_relative_path(std::string_view path) {
  if (path.empty()) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    if (!is_confined_segment(path.substr(start, end == std::string_view::npos ? end : end - start))) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

[[noreturn]] void throw_payload_error(std::string message, const fs::path& payload, int error) {
  throw invalid_state_bundle_error(std::move(message),
                                   Json{{"path", path_json_text(payload)}, {"source", os_error_text(error)}});
}

}  // namespace

HydratedArtifact verify_hydrated_artifact(const fs::path& bundle_root, const HydratedArtifactManifest& artifact) {
  if (!is_confined_relative_path(artifact.relative_path)) {
    throw invalid_state_bundle_error("artifact path is not confined to the hydrated bundle",
                                     Json{{"relative_path", artifact.relative_path}});
  }
  if (!artifact.local_path) {
    throw invalid_state_bundle_error("complete hydration is missing an artifact payload path",
                                     Json{{"path", path_json_text(bundle_root)}});
  }
  const fs::path payload = resolve_bundle_file(bundle_root, *artifact.local_path);
  struct stat info {};
  if (::stat(payload.c_str(), &info) != 0) {
    throw_payload_error("hydrated artifact payload cannot be read", payload, errno);
  }
  if (artifact.size_bytes < 0) {
    throw invalid_state_bundle_error("hydrated artifact inventory has a negative size",
                                     Json{{"path", path_json_text(payload)}, {"size_bytes", artifact.size_bytes}});
  }
  const auto actual_size = static_cast<std::uint64_t>(info.st_size);
  const auto expected_size = static_cast<std::uint64_t>(artifact.size_bytes);
  if (actual_size != expected_size) {
    throw invalid_state_bundle_error(
        "hydrated artifact payload size does not match its inventory",
        Json{{"path", path_json_text(payload)}, {"expected_size", expected_size}, {"actual_size", actual_size}});
  }
  std::string digest = artifact_payload_digest(payload);
  if (digest != artifact.sha256) {
    throw invalid_state_bundle_error("hydrated artifact payload digest does not match its inventory",
                                     Json{{"path", path_json_text(payload)},
                                          {"expected_sha256", artifact.sha256},
                                          {"actual_sha256", std::move(digest)}});
  }
  return HydratedArtifact{
      .relative_path = artifact.relative_path,
      .sha256 = artifact.sha256,
      .size_bytes = actual_size,
      .content_type = artifact.content_type,
      .local_path = payload,
  };
}

std::string artifact_payload_digest(const fs::path& payload) {
  const int descriptor = ::open(payload.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw_payload_error("hydrated artifact cannot be opened", payload, errno);
  const std::unique_ptr<const int, void (*)(const int*)> closer(&descriptor, [](const int* held) { ::close(*held); });
  ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
  const auto buffer = std::make_unique<std::uint8_t[]>(kPayloadReadBytes);
  crypto::Sha256 hasher;
  for (;;) {
    const ::ssize_t count = ::read(descriptor, buffer.get(), kPayloadReadBytes);
    if (count < 0) {
      if (errno == EINTR) continue;
      throw_payload_error("hydrated artifact cannot be read", payload, errno);
    }
    if (count == 0) break;
    hasher.update(std::span<const std::uint8_t>(buffer.get(), static_cast<std::size_t>(count)));
  }
  const crypto::Sha256Digest digest = hasher.finish();
  return text::base64_encode(std::span<const std::uint8_t>(digest));
}

}  // namespace velk::client
