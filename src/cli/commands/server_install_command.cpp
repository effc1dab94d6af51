#include "cli/commands/server_install_command.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <iostream>
#include <system_error>

#include "base/crypto/sha256.hpp"
#include "base/fs/fs_error.hpp"
#include "base/fs/temp_directory.hpp"
#include "base/fs/write_all.hpp"
#include "base/runtime/blocking_call.hpp"
#include "base/text/hex.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/local_server/bundle_unpack.hpp"
#include "cli/local_server/release_digest.hpp"
#include "cli/local_server/release_listing.hpp"
#include "cli/local_server/release_signature.hpp"
#include "net/http/http_error.hpp"
#include "net/http/shared_http_client.hpp"
#include "net/http/url_parts.hpp"

namespace velk::cli {
namespace {

namespace stdfs = std::filesystem;

constexpr std::chrono::seconds kConnectTimeout{30};
// The whole exchange, body included, for a listing or any release file.
constexpr std::chrono::minutes kDownloadTimeout{15};
constexpr std::uint64_t kMaxSmallFileBytes = 16 * 1024 * 1024;
constexpr std::uint64_t kMaxBundleBytes = 4ULL * 1024 * 1024 * 1024;
constexpr int kMaxRedirects = 10;

CliError unavailable(const ReleaseInstaller& installer, std::string detail) {
  return CliError(CliErrorKind::ServerReleaseUnavailable, {std::move(detail), installer.releases_host});
}

CliError unverified(std::string detail) { return CliError(CliErrorKind::ServerReleaseUnverified, {std::move(detail)}); }

// Whether the failure came while the body was being read.
bool failed_in_body(const net::HttpError& failure) {
  return failure.kind() == net::HttpErrorKind::Closed || failure.kind() == net::HttpErrorKind::BodyCut ||
         failure.kind() == net::HttpErrorKind::Timeout || failure.kind() == net::HttpErrorKind::BodyTooLarge;
}

bool is_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A GET of `url` with the release source's client, following redirects to
// absolute https (or, from a loopback source, http) addresses. A failure to
// send, or a status of 400 to 599, throws "<url>: <why>"; a failure while
// the body is read throws "<body_label> download failed: <why>".
runtime::Task<net::HttpResponse> fetch_release_url(const ReleaseInstaller& installer, std::string url,
                                                   std::uint64_t max_bytes, std::string body_label,
                                                   std::function<void(std::string_view)> on_body_piece = {}) {
  const auto client = net::shared_http_client(net::HttpClientOptions{});
  for (int hop = 0;; ++hop) {
    net::HttpRequest request;
    request.url = url;
    request.headers.emplace_back("user-agent", release_user_agent());
    request.connect_timeout = kConnectTimeout;
    request.timeout = kDownloadTimeout;
    request.max_response_bytes = max_bytes;
    request.on_body_piece = on_body_piece;
    net::HttpResponse response;
    try {
      response = co_await client->send(std::move(request));
    } catch (const net::HttpError& failure) {
      if (failed_in_body(failure)) throw unavailable(installer, body_label + " download failed: " + failure.what());
      throw unavailable(installer, url + ": " + failure.what());
    }
    if (is_redirect(response.status) && hop < kMaxRedirects) {
      const auto location = response.header("location");
      const auto parts = location ? net::parse_absolute_url(*location) : std::nullopt;
      if (!parts || (parts->scheme != "https" && parts->scheme != "http")) {
        throw unavailable(installer, url + ": redirect without an absolute location");
      }
      url = std::string(*location);
      continue;
    }
    if (response.status >= 300) {
      throw unavailable(installer, url + ": HTTP status " + std::to_string(response.status));
    }
    co_return response;
  }
}

// The staging directory of one attempt, beside the version's directory,
// removed with whatever it holds when the attempt ends; what killed
// attempts left there is cleared first.
fs::TempDirectory staging_beside(const stdfs::path& version_dir) {
  try {
    return fs::TempDirectory::create_beside(version_dir);
  } catch (const fs::FsError& failure) {
    throw CliError(CliErrorKind::Io, {failure.path().string() + ": " + failure.what()});
  }
}

// The bundle written to `path` as it arrives, hashed on the way.
class BundleFile {
 public:
  explicit BundleFile(const stdfs::path& path) : path_(path) {
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) throw CliError(CliErrorKind::Io, {path.string() + ": " + fs::os_error_text(errno)});
  }
  ~BundleFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  BundleFile(const BundleFile&) = delete;
  BundleFile& operator=(const BundleFile&) = delete;

  void append(std::string_view piece) {
    hasher_.update(piece);
    try {
      fs::write_all(fd_, piece, path_);
    } catch (const fs::FsError& failure) {
      throw CliError(CliErrorKind::Io, {path_.string() + ": " + failure.what()});
    }
  }

  // Flushes the file to stable storage and gives the digest of its bytes.
  std::string finish() {
    if (::fsync(fd_) != 0) throw CliError(CliErrorKind::Io, {path_.string() + ": " + fs::os_error_text(errno)});
    ::close(fd_);
    fd_ = -1;
    return text::to_hex_lower(hasher_.finish());
  }

 private:
  stdfs::path path_;
  int fd_ = -1;
  crypto::Sha256 hasher_;
};

runtime::Task<std::string> download_release_file(const ReleaseInstaller& installer, const Release& release,
                                                 const std::string& name) {
  const auto url = find_release_asset(release.assets, name);
  if (!url) throw unverified("release " + release.tag_name + " has no " + name);
  const std::string location = *url;
  const net::HttpResponse response = co_await fetch_release_url(installer, location, kMaxSmallFileBytes, location);
  co_return response.body;
}

void create_versions_directory(const stdfs::path& server_home) {
  std::error_code error;
  const stdfs::path versions = server_home / "versions";
  stdfs::create_directories(versions, error);
  if (!error) stdfs::permissions(versions, stdfs::perms::owner_all, error);
  if (error) throw CliError(CliErrorKind::Io, {versions.string() + ": " + error.message()});
}

// Unpacks the verified bundle, records its server's digest and gives the
// unpacked directory its version's name.
void place_release(const stdfs::path& bundle, const stdfs::path& unpacked, const stdfs::path& version_dir) {
  unpack_server_bundle(bundle, unpacked);
  record_server_digest(unpacked);
  std::error_code error;
  stdfs::rename(unpacked, version_dir, error);
  if (error) throw CliError(CliErrorKind::Io, {version_dir.string() + ": " + error.message()});
}

runtime::Task<void> download_and_place(const ReleaseInstaller& installer, const ChosenRelease& chosen,
                                       const stdfs::path& version_dir) {
  create_versions_directory(installer.server_home);
  const fs::TempDirectory staging = staging_beside(version_dir);
  const std::string bundle_name = "velk-server-" + installer.target + ".tar.gz";
  const auto bundle_url = find_release_asset(chosen.release.assets, bundle_name);
  if (!bundle_url) {
    throw unavailable(installer, "release " + chosen.release.tag_name + " has no bundle for " + installer.target);
  }
  const std::string checksums = co_await download_release_file(installer, chosen.release, "checksums.txt");
  const std::string signature = co_await download_release_file(installer, chosen.release, "checksums.txt.sig");
  if (signature.size() != 64) throw unverified("checksums.txt.sig is not an Ed25519 signature");
  if (!verify_release_signature(installer.release_signing_key, checksums, signature)) {
    throw unverified("checksums.txt is not signed by the Velk release key");
  }
  const std::string signed_digest = find_release_digest(checksums, bundle_name);

  const stdfs::path bundle_path = staging.path() / bundle_name;
  BundleFile bundle(bundle_path);
  const std::string location = *bundle_url;
  co_await fetch_release_url(installer, location, kMaxBundleBytes, bundle_name,
                             [&bundle](std::string_view piece) { bundle.append(piece); });
  if (bundle.finish() != signed_digest) throw unverified(bundle_name + " does not match its signed digest");

  const stdfs::path unpacked = staging.path() / "server";
  co_await runtime::blocking_call([&] { place_release(bundle_path, unpacked, version_dir); });
}

}  // namespace

runtime::Task<InstalledServer> install_newest_release(const ReleaseInstaller& installer) {
  const std::string listing_url = installer.releases_url;
  const net::HttpResponse listing =
      co_await fetch_release_url(installer, listing_url, kMaxSmallFileBytes, "release listing");
  const auto releases = parse_release_listing(listing.body, installer.releases_host);
  const auto chosen = newest_stable_release(releases);
  if (!chosen) throw unavailable(installer, "no stable Velk release is published");
  require_compatible_server(chosen->version);

  stdfs::path version_dir = server_version_dir(installer.server_home, chosen->version);
  std::error_code error;
  if (stdfs::is_regular_file(version_dir / "velk-server", error)) {
    check_server_digest(version_dir);
  } else {
    co_await download_and_place(installer, *chosen, version_dir);
  }
  switch_current_server_version(installer.server_home, chosen->version);
  co_return InstalledServer{.version_dir = std::move(version_dir), .version = chosen->version};
}

runtime::Task<std::uint8_t> run_server_install() {
  const ReleaseInstaller installer = new_release_installer(client::EnvSource::process());
  const InstalledServer installed = co_await install_newest_release(installer);
  std::cout << "velk-server " << semver_text(installed.version) << " installed at " << installed.version_dir.string()
            << "\n"
            << std::flush;
  co_return 0;
}

}  // namespace velk::cli
