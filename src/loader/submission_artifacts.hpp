#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "loader/card_submission.hpp"
#include "loader/workspace_loader.hpp"

namespace velk::loader {

// Which file a path named when it was checked: a file replaced or rewritten
// since differs in at least one member.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modified_seconds = 0;
  std::int64_t modified_nanoseconds = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A declared artifact as checked: the canonical path of its file, inside
// the workspace, and the identity of the regular file found there.
struct ResolvedArtifact {
  std::filesystem::path path;
  FileIdentity identity;

  friend bool operator==(const ResolvedArtifact&, const ResolvedArtifact&) = default;
};

struct SubmissionArtifacts {
  // The workspace's submissions, in its order.
  std::vector<CardSubmission> submissions;
  // Each declared relative path, exactly as written, to its file.
  std::map<std::string, ResolvedArtifact> artifact_paths;
};

// Checks every artifact the workspace's cards declare, in card order and
// declaration order: a readable regular file inside the workspace root,
// resolved from its card file's directory. Gives the submissions with the
// files they declare. Throws LoaderFailure: the workspace's own diagnostics
// when any is an error; otherwise the first failure, naming the card file
// (the path rules of the workspace, VELK_LOADER_400_IO when the file cannot
// be examined or opened, VELK_LOADER_400_INVALID_ENVELOPE "referenced
// artifact is not a regular file: <relative path>" or "duplicate artifact
// path: <relative path>"), or VELK_LOADER_400_IO for a root that cannot be
// made canonical.
SubmissionArtifacts resolve_submission_artifacts(CardWorkspace workspace);

// An artifact file opened for reading, the very file that was checked.
class CheckedArtifactFile {
 public:
  CheckedArtifactFile(CheckedArtifactFile&& other) noexcept;
  CheckedArtifactFile& operator=(CheckedArtifactFile&& other) noexcept;
  CheckedArtifactFile(const CheckedArtifactFile&) = delete;
  CheckedArtifactFile& operator=(const CheckedArtifactFile&) = delete;
  ~CheckedArtifactFile();

  // The open descriptor, owned by this object.
  int descriptor() const noexcept { return descriptor_; }

 private:
  friend CheckedArtifactFile open_checked_artifact(const ResolvedArtifact& artifact);
  explicit CheckedArtifactFile(int descriptor) : descriptor_(descriptor) {}

  int descriptor_ = -1;
};

// Opens a checked artifact for its reader, without following a symbolic
// link at its final name, and makes sure the open file is the one that was
// checked (same device, inode, size and modification time), so that the
// bytes uploaded are those of the file inside the workspace. Throws
// LoaderFailure naming the artifact's path: VELK_LOADER_400_IO when it cannot
// be opened or examined, VELK_LOADER_400_INVALID_ENVELOPE "artifact changed
// since it was checked" otherwise.
CheckedArtifactFile open_checked_artifact(const ResolvedArtifact& artifact);

}  // namespace velk::loader
