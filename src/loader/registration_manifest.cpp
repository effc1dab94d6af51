#include "loader/registration_manifest.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "base/crypto/sha256.hpp"
#include "base/text/base64.hpp"
#include "base/text/utf8_check.hpp"
#include "loader/directory_entries.hpp"
#include "loader/loader_diagnostic.hpp"
#include "loader/workspace_paths.hpp"
#include "spec/identity/artifact_path.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;

constexpr std::size_t kManifestReadChunk = 65536;

[[noreturn]] void fail_manifest(std::string message, const stdfs::path& path) {
  throw LoaderFailure(
      diagnostic_from_error(spec::VelkError(spec::VelkErrorKind::LoaderInvalidEnvelope, std::move(message)), path));
}

// The path below the directory as "/"-separated text.
std::string relative_text(const stdfs::path& directory, const stdfs::path& path) {
  if (!lies_within(directory.native(), path.native()))
    fail_manifest("artifact path is outside registration directory: prefix not found", path);
  auto at = path.begin();
  for (auto skip = directory.begin(); skip != directory.end(); ++skip) ++at;
  std::string text;
  for (; at != path.end(); ++at) {
    if (!text.empty()) text += '/';
    text::append_utf8_lossy(text, at->native());
  }
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

struct FileDigest {
  crypto::Sha256Digest sha256;
  std::uint64_t size = 0;
};

FileDigest digest_file(const stdfs::path& path) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) throw LoaderFailure(io_diagnostic(errno, path));
  crypto::Sha256 hasher;
  std::vector<char> buffer(kManifestReadChunk);
  std::uint64_t size = 0;
  while (true) {
    const ssize_t count = ::read(descriptor, buffer.data(), buffer.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      const int error_number = errno;
      ::close(descriptor);
      throw LoaderFailure(io_diagnostic(error_number, path));
    }
    if (count == 0) break;
    if (size > std::numeric_limits<std::uint64_t>::max() - static_cast<std::uint64_t>(count)) {
      ::close(descriptor);
      fail_manifest("artifact is too large for the registry manifest", path);
    }
    size += static_cast<std::uint64_t>(count);
    hasher.update(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
  }
  ::close(descriptor);
  return FileDigest{hasher.finish(), size};
}

}  // namespace

void collect_registration_files(const stdfs::path& directory, std::vector<stdfs::path>& files) {
  for_each_directory_entry(directory, [&](const stdfs::path& path, std::string_view, EntryType type) {
    if (type == EntryType::RegularFile) {
      files.push_back(path);
    } else if (type == EntryType::Directory) {
      collect_registration_files(path, files);
    } else {
      fail_manifest("registration directory contains a non-regular artifact", path);
    }
  });
}

RegistrationManifest build_registration_manifest(const stdfs::path& given) {
  // "dir/" names the directory "dir".
  const stdfs::path directory = given.has_filename() ? given : given.parent_path();
  std::vector<stdfs::path> files;
  collect_registration_files(directory, files);
  std::stable_sort(files.begin(), files.end());
  const stdfs::path card_document = directory / "card.json";
  RegistrationManifest manifest;
  for (const stdfs::path& path : files) {
    if (path == card_document) continue;
    std::string relative = relative_text(directory, path);
    try {
      spec::check_artifact_path(relative);
    } catch (const spec::ArtifactPathError& failure) {
      fail_manifest("invalid artifact path: " + std::string(failure.what()), path);
    }
    const FileDigest digest = digest_file(path);
    ArtifactManifestEntry entry;
    entry.relative_path = relative;
    entry.sha256 = text::base64_encode(std::span<const std::uint8_t>(digest.sha256));
    entry.size_bytes = digest.size;
    manifest.artifacts.push_back(std::move(entry));
    manifest.files.insert_or_assign(std::move(relative), path);
  }
  return manifest;
}

}  // namespace velk::loader
