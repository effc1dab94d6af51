#include "loader/submission_artifacts.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "loader/workspace_paths.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;

FileIdentity identity_of(const struct stat& status) {
  return FileIdentity{status.st_dev, status.st_ino, static_cast<std::uint64_t>(status.st_size),
                      static_cast<std::int64_t>(status.st_mtim.tv_sec),
                      static_cast<std::int64_t>(status.st_mtim.tv_nsec)};
}

LoaderDiagnostic artifact_error(std::string message, const stdfs::path& path) {
  return diagnostic_from_error(spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope, std::move(message)), path);
}

// Opens a file for reading without following a link at its final name and
// without waiting on a special file; gives the descriptor or -1 with errno.
int open_for_reading(const stdfs::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (descriptor < 0) return -1;
  const int flags = ::fcntl(descriptor, F_GETFL);
  if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) < 0) {
    const int error_number = errno;
    ::close(descriptor);
    errno = error_number;
    return -1;
  }
  return descriptor;
}

// The artifact's file, checked: a regular file that can be opened.
ResolvedArtifact check_artifact(const stdfs::path& root, const WorkspaceEntry& entry,
                                const ArtifactManifestEntry& artifact) {
  const stdfs::path& card_file = entry.path;
  stdfs::path path = resolve_workspace_path(root, card_file, artifact.relative_path);
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) throw LoaderFailure(io_diagnostic(errno, card_file));
  if (!S_ISREG(status.st_mode)) {
    throw LoaderFailure(
        artifact_error("referenced artifact is not a regular file: " + artifact.relative_path, card_file));
  }
  const int descriptor = open_for_reading(path);
  if (descriptor < 0) throw LoaderFailure(io_diagnostic(errno, card_file));
  struct stat opened {};
  const int examined = ::fstat(descriptor, &opened);
  const int error_number = errno;
  ::close(descriptor);
  if (examined != 0) throw LoaderFailure(io_diagnostic(error_number, card_file));
  if (!S_ISREG(opened.st_mode)) {
    throw LoaderFailure(
        artifact_error("referenced artifact is not a regular file: " + artifact.relative_path, card_file));
  }
  return ResolvedArtifact{std::move(path), identity_of(opened)};
}

}  // namespace

SubmissionArtifacts resolve_submission_artifacts(CardWorkspace workspace) {
  if (has_error(workspace.diagnostics)) throw LoaderFailure(std::move(workspace.diagnostics));
  const stdfs::path root = canonicalize_root(workspace.root);
  SubmissionArtifacts result;
  for (WorkspaceEntry& entry : workspace.entries) {
    for (const ArtifactManifestEntry& artifact : entry.submission.artifacts) {
      ResolvedArtifact resolved = check_artifact(root, entry, artifact);
      if (!result.artifact_paths.emplace(artifact.relative_path, std::move(resolved)).second) {
        throw LoaderFailure(artifact_error("duplicate artifact path: " + artifact.relative_path, entry.path));
      }
    }
    result.submissions.push_back(std::move(entry.submission));
  }
  return result;
}

CheckedArtifactFile::CheckedArtifactFile(CheckedArtifactFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

CheckedArtifactFile& CheckedArtifactFile::operator=(CheckedArtifactFile&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

CheckedArtifactFile::~CheckedArtifactFile() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

CheckedArtifactFile open_checked_artifact(const ResolvedArtifact& artifact) {
  const int descriptor = open_for_reading(artifact.path);
  if (descriptor < 0) throw LoaderFailure(io_diagnostic(errno, artifact.path));
  CheckedArtifactFile file(descriptor);
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) throw LoaderFailure(io_diagnostic(errno, artifact.path));
  if (!S_ISREG(status.st_mode) || identity_of(status) != artifact.identity) {
    throw LoaderFailure(artifact_error("artifact changed since it was checked", artifact.path));
  }
  return file;
}

}  // namespace velk::loader
