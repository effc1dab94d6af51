#include "client/registry/artifact_download.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/fs/fs_error.hpp"
#include "base/fs/write_all.hpp"
#include "base/json/json_reader.hpp"
#include "base/text/base64.hpp"
#include "client/error/problem_reply.hpp"
#include "client/platform_call/json_call.hpp"
#include "client/platform_call/platform_headers.hpp"
#include "client/registry/registry_error.hpp"
#include "client/request_parts.hpp"
#include "net/http/http_error.hpp"

namespace velk::client {
namespace {

constexpr std::string_view kDownloadInitPath = "/v1/cards/download/init";
// One artifact's whole exchange, body included: artifacts may be large.
constexpr std::chrono::hours kDownloadTimeout{1};

RegistryError transfer_failure(TransferError::Failure failure) {
  return RegistryError(TransferError(std::move(failure)));
}

RegistryError io_failure(const std::filesystem::path& path, int error_number) {
  return transfer_failure(TransferError::Io{path.string() + ": " + fs::os_error_text(error_number)});
}

RegistryError transport_failure() { return transfer_failure(TransferError::Transport{"download"}); }

bool is_success(int status) { return status >= 200 && status <= 299; }

// The platform error a refusal's problem document names; a body that is not
// one JSON document counts as {}.
spec::VelkError refusal_error(const std::string& body) {
  try {
    return velk_error_from_problem_json(json::parse_json_text(body));
  } catch (const ReadError&) {
    return velk_error_from_problem_json(Json::object());
  }
}

runtime::Task<DownloadInitResponse> request_plan(const VelkClient& client, const std::string& card_uid,
                                                 const std::string& relative_path) {
  std::optional<std::string> body = write_download_init_request_json(DownloadInitRequest{card_uid, relative_path, {}});
  try {
    co_return co_await send_json_request<DownloadInitResponse>("POST", client, kDownloadInitPath, std::move(body));
  } catch (const spec::VelkError& failure) {
    throw RegistryError(failure);
  }
}

// A GET whose 2xx body goes to `writer` as it arrives.
void stream_into(net::HttpRequest& request, ArtifactFileWriter& writer) {
  request.timeout = kDownloadTimeout;
  request.max_response_bytes = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  request.on_body_piece = [&writer](std::string_view piece) { writer.write_piece(piece); };
}

// The platform's own storage: the link on the client's origin, with the
// platform's headers.
runtime::Task<void> fetch_from_platform(const VelkClient& client, const std::string& get_url,
                                        ArtifactFileWriter& writer) {
  std::string url;
  std::optional<net::SensitiveText> token;
  try {
    url = resolve_request_url(client, get_url);
    token.emplace(co_await client_access_token(client));
  } catch (const spec::VelkError& refusal) {
    throw transfer_failure(refusal);
  }
  net::HttpRequest request = apply_platform_headers("GET", url, token->view(), request_id_or_new(std::nullopt));
  token.reset();
  stream_into(request, writer);
  net::HttpResponse response;
  try {
    response = co_await client.http().send(std::move(request));
  } catch (const net::HttpError& failure) {
    // Once the reply has begun, a failure is the body stream breaking.
    if (writer.received() || failure.kind() == net::HttpErrorKind::Closed ||
        failure.kind() == net::HttpErrorKind::BodyCut) {
      throw transport_failure();
    }
    throw transfer_failure(transport_error(failure));
  }
  if (!is_success(response.status)) throw transfer_failure(refusal_error(response.body));
  writer.finish();
}

// An artifact store's link, sent as given with no header of ours.
runtime::Task<void> fetch_from_store(const VelkClient& client, const std::string& get_url, ArtifactFileWriter& writer) {
  net::HttpRequest request;
  request.url = get_url;
  stream_into(request, writer);
  net::HttpResponse response;
  try {
    response = co_await client.http().send(std::move(request));
  } catch (const net::HttpError&) {
    throw transport_failure();
  }
  stream_response_to_file(response, writer);
}

}  // namespace

struct ArtifactFileWriter::TargetFile {
  explicit TargetFile(std::filesystem::path path_in) : path(std::move(path_in)) {}
  ~TargetFile() {
    if (fd >= 0) ::close(fd);
  }
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  void write_all(std::string_view bytes) const {
    try {
      fs::write_all(fd, bytes, path);
    } catch (const fs::FsError& failure) {
      throw io_failure(path, failure.error_number());
    }
  }

  void close_checked() {
    if (::close(std::exchange(fd, -1)) != 0) throw io_failure(path, errno);
  }

  const std::filesystem::path path;
  int fd = -1;
};

ArtifactFileWriter::ArtifactFileWriter(std::filesystem::path target, DownloadExpectation expectation,
                                       DownloadProgress progress)
    : expectation_(std::move(expectation)),
      progress_(std::move(progress)),
      file_(std::make_shared<TargetFile>(std::move(target))),
      hasher_(std::make_shared<crypto::Sha256>()),
      writes_([file = file_](const std::string& block) { file->write_all(block); }),
      hashes_([hasher = hasher_](const std::string& block) { hasher->update(block); }) {
  block_.reserve(kFileBlockBytes);
}

ArtifactFileWriter::~ArtifactFileWriter() = default;

void ArtifactFileWriter::open_target() {
  file_->fd = ::open(file_->path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file_->fd < 0) throw io_failure(file_->path, errno);
  created_ = true;
}

void ArtifactFileWriter::write_piece(std::string_view piece) {
  if (piece.size() > expectation_.size_bytes - received_) refuse_oversized_body(piece);
  if (!created_) open_target();
  received_ += piece.size();
  while (!piece.empty()) {
    const std::size_t taken = std::min(piece.size(), kFileBlockBytes - block_.size());
    block_.append(piece.substr(0, taken));
    piece.remove_prefix(taken);
    if (block_.size() == kFileBlockBytes) hand_over_block();
  }
  if (progress_) progress_(received_, expectation_.size_bytes);
}

void ArtifactFileWriter::hand_over_block() {
  const BlockQueue::Block block = std::make_shared<const std::string>(std::exchange(block_, std::string()));
  block_.reserve(kFileBlockBytes);
  writes_.push(block);
  hashes_.push(block);
}

void ArtifactFileWriter::refuse_oversized_body(std::string_view piece) {
  hashes_.drain();
  hasher_->update(block_);
  hasher_->update(piece);
  throw transfer_failure(TransferError::VerifyFailed{expectation_.sha256, text::base64_encode(hasher_->finish()),
                                                     expectation_.size_bytes, received_ + piece.size()});
}

void ArtifactFileWriter::finish() {
  if (!created_) open_target();
  if (!block_.empty()) hand_over_block();
  writes_.drain();
  hashes_.drain();
  file_->close_checked();
  const std::string actual = text::base64_encode(hasher_->finish());
  if (actual != expectation_.sha256 || received_ != expectation_.size_bytes) {
    throw transfer_failure(
        TransferError::VerifyFailed{expectation_.sha256, actual, expectation_.size_bytes, received_});
  }
}

void stream_response_to_file(const net::HttpResponse& response, ArtifactFileWriter& writer) {
  if (!is_success(response.status)) throw transfer_failure(storage_error_from_response(response));
  writer.finish();
}

runtime::Task<void> download_artifact(const VelkClient& client, const std::string& card_uid,
                                      const StoredArtifactEntry& entry, const std::filesystem::path& target,
                                      std::shared_ptr<DownloadDisplay> display) {
  const std::string& path = entry.relative_path;
  const DownloadInitResponse plan = co_await request_plan(client, card_uid, path);
  display->add_bar(path, plan.size_bytes);
  ArtifactFileWriter writer(
      target, DownloadExpectation{plan.sha256, plan.size_bytes},
      [display, path](std::uint64_t written, std::uint64_t declared) { display->report(path, written, declared); });
  std::exception_ptr failure;
  try {
    if (plan.plan.get_url.find(kLocalDownloadMarker) != std::string::npos) {
      co_await fetch_from_platform(client, plan.plan.get_url, writer);
    } else {
      co_await fetch_from_store(client, plan.plan.get_url, writer);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  display->finish_bar(path, failure != nullptr);
  if (failure) {
    if (writer.created()) {
      std::error_code ignored;
      std::filesystem::remove(target, ignored);
    }
    std::rethrow_exception(failure);
  }
}

}  // namespace velk::client
