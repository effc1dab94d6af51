#pragma once

// One registered artifact fetched into a local file: the platform's
// download plan, the bytes from the artifact store (or, for the platform's
// own file storage, from the platform with its headers), written as they
// arrive while hashed and counted, then checked against the size and SHA-256
// the plan declared. The transfer shows as one bar of the operation's
// DownloadDisplay.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/crypto/sha256.hpp"
#include "base/runtime/task.hpp"
#include "client/registry/block_queue.hpp"
#include "client/registry/download_progress.hpp"
#include "client/registry/stored_artifact_records.hpp"
#include "client/velk_client.hpp"
#include "net/http/http_response.hpp"

namespace velk::client {

// A plan link holding this text anywhere is served by the platform itself.
inline constexpr std::string_view kLocalDownloadMarker = "/v1/cards/download/local?";

// What the bytes must be: the plan's padded base64 SHA-256 and size.
struct DownloadExpectation {
  std::string sha256;
  std::uint64_t size_bytes = 0;
};

// The bytes gathered before one write of the target file.
inline constexpr std::size_t kFileBlockBytes = 1024 * 1024;

// Called with (bytes received so far, declared size).
using DownloadProgress = std::function<void(std::uint64_t written, std::uint64_t declared)>;

// The target file of one download, fed the body as it arrives. The file is
// created (truncated, 0666 before the umask) with the first piece, or by
// finish() for an empty body, so a refused reply touches no file.
class ArtifactFileWriter {
 public:
  ArtifactFileWriter(std::filesystem::path target, DownloadExpectation expectation, DownloadProgress progress);
  ~ArtifactFileWriter();
  ArtifactFileWriter(const ArtifactFileWriter&) = delete;
  ArtifactFileWriter& operator=(const ArtifactFileWriter&) = delete;

  // Counts the piece and reports progress; the bytes are written and hashed
  // on the blocking pool, while the body goes on, a block of
  // kFileBlockBytes at a time. Throws TransferError Io when the file cannot
  // be created or an earlier block could not be written (a write that takes
  // no byte included), and VerifyFailed, as finish() does, as soon as the
  // body passes the declared size (the piece is not written).
  void write_piece(std::string_view piece);
  // Whether a piece has arrived.
  bool received() const noexcept { return received_ > 0; }
  // Whether the target file was created.
  bool created() const noexcept { return created_; }
  // Writes the last block, waits for every write and the hash, closes the
  // file and checks digest and size. Throws TransferError Io, or
  // VerifyFailed naming the declared and the received digest and size.
  void finish();

  struct TargetFile;

 private:
  void open_target();
  // Throws VerifyFailed for a body that `piece` takes past the declared
  // size, naming the digest and size of the bytes received with it.
  [[noreturn]] void refuse_oversized_body(std::string_view piece);
  // Hands the gathered block to the file and to the hash.
  void hand_over_block();

  DownloadExpectation expectation_;
  DownloadProgress progress_;
  // Shared with the pool jobs writing it, which may outlive the writer
  // after a failure.
  std::shared_ptr<TargetFile> file_;
  std::shared_ptr<crypto::Sha256> hasher_;
  BlockQueue writes_;
  BlockQueue hashes_;
  std::string block_;
  std::uint64_t received_ = 0;
  bool created_ = false;
};

// Judges a reply whose body went to `writer`: a status outside 200-299 throws
// TransferError carrying storage_error_from_response (no file is touched);
// otherwise finishes the writer.
void stream_response_to_file(const net::HttpResponse& response, ArtifactFileWriter& writer);

// Fetches the artifact `entry.relative_path` of the card into `target`,
// whose parent exists, drawing one bar on `display` from the plan's arrival
// until the end. Throws RegistryError (Velk, or Transfer carrying the
// TransferError of the road and the verification). A failure removes what
// was written to `target`.
runtime::Task<void> download_artifact(const VelkClient& client, const std::string& card_uid,
                                      const StoredArtifactEntry& entry, const std::filesystem::path& target,
                                      std::shared_ptr<DownloadDisplay> display);

}  // namespace velk::client
