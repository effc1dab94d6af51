#include "client/registry/destination_download.hpp"

#include <chrono>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "base/fs/atomic_write.hpp"
#include "base/fs/fs_error.hpp"
#include "base/fs/replace_with_backup.hpp"
#include "base/fs/temp_directory.hpp"
#include "base/runtime/blocking_call.hpp"
#include "base/runtime/run_capped.hpp"
#include "client/registry/artifact_download.hpp"
#include "client/registry/bundle_files.hpp"
#include "client/registry/destination_directory.hpp"
#include "client/registry/download_progress.hpp"
#include "client/registry/registry_error.hpp"
#include "client/registry/registry_reads.hpp"

namespace velk::client {
namespace {

namespace stdfs = std::filesystem;

// The downloads are never cut short by a time limit of their own.
constexpr auto kNoTimeLimit = std::chrono::hours(24 * 365);

RegistryError materialization(std::string error) {
  return RegistryError(RegistryError::ArtifactMaterialization{std::move(error)});
}

// Runs a filesystem step on the blocking pool; its failure is an
// ArtifactMaterialization.
template <class Function>
runtime::Task<void> on_blocking_pool(Function function) {
  try {
    co_await runtime::blocking_call(std::move(function));
  } catch (const stdfs::filesystem_error& failure) {
    throw materialization(failure.what());
  } catch (const fs::FsError& failure) {
    throw materialization(failure.what());
  }
}

// The destination's parent: the path without its last component (a
// trailing separator ignored), the current directory for a single
// relative component. Throws for the root and the empty path.
stdfs::path destination_parent(const stdfs::path& destination) {
  stdfs::path trimmed = destination;
  if (!trimmed.has_filename() && trimmed.has_relative_path()) trimmed = trimmed.parent_path();
  if (!trimmed.has_relative_path()) {
    Json details = Json::object();
    details["destination"] = destination.string();
    throw spec::VelkError(spec::VelkErrorKind::RegistryInvalidCardSpec,
                          "artifact destination must have a parent directory", std::move(details));
  }
  const stdfs::path parent = trimmed.parent_path();
  return parent.empty() ? stdfs::path(".") : parent;
}

// Finishes the operation's display on every way out.
class DisplayFinish {
 public:
  explicit DisplayFinish(std::shared_ptr<DownloadDisplay> display) : display_(std::move(display)) {}
  ~DisplayFinish() { display_->finish(); }
  DisplayFinish(const DisplayFinish&) = delete;
  DisplayFinish& operator=(const DisplayFinish&) = delete;

 private:
  std::shared_ptr<DownloadDisplay> display_;
};

// The failures of the downloads in the order they ended.
class FailureLog {
 public:
  void record(std::exception_ptr failure) {
    const std::lock_guard lock(mutex_);
    failures_.push_back(std::move(failure));
  }
  std::exception_ptr first() {
    const std::lock_guard lock(mutex_);
    return failures_.empty() ? nullptr : failures_.front();
  }

 private:
  std::mutex mutex_;
  std::vector<std::exception_ptr> failures_;
};

// One download; its failure goes to the log, so the result carries nothing.
runtime::Task<std::monostate> download_one(const VelkClient& client, const std::string& card_uid,
                                           const StoredArtifactEntry& entry, const stdfs::path& publication,
                                           std::shared_ptr<DownloadDisplay> display, FailureLog& failures) {
  try {
    const stdfs::path target = publication / entry.relative_path;
    // Below the publication directory only: a call still queued when the
    // operation is cancelled cannot bring the removed temporary directory
    // back.
    auto make_parent = [publication, parent = target.parent_path()] { create_bundle_directories(publication, parent); };
    co_await on_blocking_pool(std::move(make_parent));
    co_await download_artifact(client, card_uid, entry, target, std::move(display));
  } catch (...) {
    failures.record(std::current_exception());
  }
  co_return std::monostate{};
}

// The refusal when publishing and its rollback both failed: the previous
// content stays at `previous`, which it names.
spec::VelkError kept_aside_error(const stdfs::path& destination, const stdfs::path& previous) {
  Json details = Json::object();
  details["destination"] = destination.string();
  details["previous_content"] = previous.string();
  return spec::VelkError(spec::VelkErrorKind::RegistryUploadInterrupted,
                         "local artifact materialization failed; the previous content of " + destination.string() +
                             " is kept at " + previous.string(),
                         std::move(details));
}

// Moves the finished tree onto the destination, moving what stood there
// aside first and back when the move fails.
runtime::Task<void> publish(const stdfs::path& publication, const stdfs::path& destination) {
  check_destination_replaceable(destination);
  std::optional<stdfs::path> kept_at;
  // One call on the pool: moving the previous content back runs even when
  // the operation is being cancelled.
  auto replace = [publication, destination, &kept_at] {
    try {
      fs::replace_with_backup(publication, destination);
    } catch (const fs::BackupKeptError& failure) {
      kept_at = failure.backup();
    }
  };
  co_await on_blocking_pool(std::move(replace));
  if (kept_at) throw kept_aside_error(destination, *kept_at);
}

// The staging directory beside the destination, named after it and this
// process; what killed runs left for the destination is cleared first.
runtime::Task<std::optional<fs::TempDirectory>> staging_beside(const stdfs::path& destination) {
  // Held in an optional, so that one made after a cancellation goes with it.
  auto make = [destination]() -> std::optional<fs::TempDirectory> {
    return fs::TempDirectory::create_beside(destination);
  };
  try {
    co_return co_await runtime::blocking_call(std::move(make));
  } catch (const fs::FsError& failure) {
    throw materialization(failure.path().string() + ": " + failure.what());
  }
}

}  // namespace

runtime::Task<void> download_artifacts_to_destination(const VelkClient& client, std::string card_uid,
                                                      stdfs::path destination) {
  const ArtifactInventoryResponse inventory = co_await list_card_artifacts(client, card_uid);
  const stdfs::path parent = destination_parent(destination);
  check_destination_replaceable(destination);
  auto make_parent = [parent] { stdfs::create_directories(parent); };
  co_await on_blocking_pool(std::move(make_parent));
  const std::optional<fs::TempDirectory> temp = co_await staging_beside(destination);
  const stdfs::path publication = temp->path() / "publication";
  auto make_publication = [publication] { stdfs::create_directory(publication); };
  co_await on_blocking_pool(std::move(make_publication));

  FailureLog failures;
  {
    const std::shared_ptr<DownloadDisplay> display = DownloadDisplay::create();
    const DisplayFinish finish(display);
    std::vector<runtime::Task<std::monostate>> downloads;
    downloads.reserve(inventory.artifacts.size());
    for (const StoredArtifactEntry& entry : inventory.artifacts) {
      downloads.push_back(download_one(client, card_uid, entry, publication, display, failures));
    }
    co_await runtime::run_capped(std::move(downloads), kMaxConcurrentDownloads, kNoTimeLimit);
  }
  if (const std::exception_ptr failure = failures.first()) std::rethrow_exception(failure);

  auto write_marker = [marker = publication / kDownloadMarkerName, text = download_marker_text(card_uid)] {
    fs::write_file_atomically(marker, text);
  };
  co_await on_blocking_pool(std::move(write_marker));
  co_await publish(publication, destination);
}

}  // namespace velk::client
