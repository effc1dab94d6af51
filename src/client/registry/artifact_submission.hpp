#pragma once

// The first step of a registration: every declared artifact is matched with
// its local file, hashed, measured and checked against what its card
// declared; each card gets its artifact manifest hash; declared artifacts
// and local files must correspond one to one. Also the body of
// POST /v1/cards written from the prepared cards.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/runtime/task.hpp"
#include "loader/card_submission.hpp"

namespace velk::client {

// The cards to register, in order, and each local artifact's relative path
// to its file (keys in ascending byte order). Read only.
struct RegistrationRequest {
  std::vector<loader::CardSubmission> submissions;
  std::map<std::string, std::filesystem::path> artifact_sources;
};

// Copies of the request's cards with their artifacts sorted by path, their
// digests and sizes filled in, and the artifact manifest hash in their
// metadata (absent for a card without artifacts); and the artifact sources.
struct PreparedSubmission {
  std::vector<loader::CardSubmission> submissions;
  std::map<std::string, std::filesystem::path> artifact_sources;
};

// The SHA-256 of a file's bytes in padded standard base64, and its length.
struct ArtifactDigest {
  std::string sha256;
  std::uint64_t size_bytes = 0;

  friend bool operator==(const ArtifactDigest&, const ArtifactDigest&) = default;
};

// Reads the file once, front to back, in 64 KiB chunks. Throws RegistryError
// ArtifactMaterialization with the I/O error when it cannot be opened or
// read.
ArtifactDigest hash_artifacts(const std::filesystem::path& file);

// The lowercase hex BLAKE3 digest of the RFC 8785 text of the artifact list
// (content_type, or null; relative_path; sha256 and size_bytes when
// present), in list order.
std::string artifact_manifest_hash(const std::vector<loader::ArtifactManifestEntry>& artifacts);

// Prepares the request's cards on the blocking workers, files hashed one
// after another. Throws RegistryError: ArtifactMaterialization for a file
// that cannot be read; otherwise a platform error, the first in this order
// (cards in request order, artifacts in path order, size before digest):
// VELK_REGISTRY_400_MANIFEST_HASH_MISMATCH "local artifact size does not
// match its manifest" {relative_path, expected_size_bytes,
// actual_size_bytes} or "local artifact digest does not match its manifest"
// {relative_path}; then, paths in byte order,
// VELK_REGISTRY_400_UPLOAD_INTERRUPTED "a declared artifact has no local
// source" {relative_path}; then VELK_REGISTRY_400_INVALID_ARTIFACT_PATH "a
// local artifact source is not declared by any submission" {relative_path}.
runtime::Task<PreparedSubmission> build_submission(const RegistrationRequest& request);

// {"submissions":[...]}: per card apiVersion, kind, metadata (absent members
// left out), spec as stored, and artifacts, each relative_path, sha256 and
// size_bytes when present, and content_type (null when absent). Compact.
std::string write_registration_request_body(const std::vector<loader::CardSubmission>& submissions);

}  // namespace velk::client
