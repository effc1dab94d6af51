#include "cli/local_server/server_layout.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "base/crypto/sha256.hpp"
#include "base/fs/atomic_write.hpp"
#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/text/hex.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kServerProgram = "velk-server";

bool regular_file_exists(const stdfs::path& path) {
  std::error_code error;
  return stdfs::is_regular_file(path, error);
}

// The SHA-256 of a file in lower-case hexadecimal, read in pieces.
std::string file_sha256_hex(const stdfs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw CliError(CliErrorKind::Io, {path.string() + ": " + velk::fs::os_error_text(errno)});
  crypto::Sha256 hasher;
  std::array<std::uint8_t, 64 * 1024> buffer{};
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int error = errno;
      ::close(fd);
      throw CliError(CliErrorKind::Io, {path.string() + ": " + velk::fs::os_error_text(error)});
    }
    if (count == 0) break;
    hasher.update(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(count)));
  }
  ::close(fd);
  const auto digest = hasher.finish();
  return text::to_hex_lower(digest);
}

}  // namespace

spec::SemVersion cli_package_version() { return spec::parse_semver(VELK_VERSION); }

std::string semver_text(const spec::SemVersion& version) {
  std::string text =
      std::to_string(version.major) + "." + std::to_string(version.minor) + "." + std::to_string(version.patch);
  if (!version.pre.empty()) text += "-" + version.pre;
  if (!version.build.empty()) text += "+" + version.build;
  return text;
}

bool caret_compatible(const spec::SemVersion& cli, const spec::SemVersion& version) {
  if (cli.major != version.major) return false;
  if (cli.major == 0 && cli.minor != version.minor) return false;
  if (cli.major == 0 && cli.minor == 0 && cli.patch != version.patch) return false;
  return true;
}

void require_compatible_server(const spec::SemVersion& version) {
  const auto cli = cli_package_version();
  if (!caret_compatible(cli, version)) {
    throw CliError(CliErrorKind::ServerVersionIncompatible, {semver_text(cli), semver_text(version)});
  }
}

stdfs::path server_version_dir(const stdfs::path& server_home, const spec::SemVersion& version) {
  return server_home / "versions" / semver_text(version);
}

void switch_current_server_version(const stdfs::path& server_home, const spec::SemVersion& version) {
  const stdfs::path next = server_home / ".current.next";
  std::error_code ignored;
  stdfs::remove(next, ignored);
  std::error_code error;
  stdfs::create_symlink(stdfs::path("versions") / semver_text(version), next, error);
  if (!error) stdfs::rename(next, server_home / "current", error);
  if (error) throw CliError(CliErrorKind::Io, {error.message()});
}

std::optional<InstalledServer> installed_server_version(const stdfs::path& server_home) {
  std::error_code error;
  stdfs::path target = stdfs::read_symlink(server_home / "current", error);
  if (error) return std::nullopt;
  if (!target.has_filename() && target.has_parent_path()) target = target.parent_path();
  const std::string name = target.filename().string();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  spec::SemVersion version;
  try {
    version = spec::parse_semver(name);
  } catch (const spec::SemverError&) {
    return std::nullopt;
  }
  stdfs::path version_dir = server_version_dir(server_home, version);
  if (!regular_file_exists(version_dir / kServerProgram)) return std::nullopt;
  return InstalledServer{.version_dir = std::move(version_dir), .version = std::move(version)};
}

stdfs::path server_digest_path(const stdfs::path& version_dir) { return version_dir / "velk-server.sha256"; }

void record_server_digest(const stdfs::path& version_dir) {
  const std::string digest = file_sha256_hex(version_dir / kServerProgram);
  try {
    velk::fs::write_file_atomically(server_digest_path(version_dir), digest + "\n");
  } catch (const velk::fs::FsError& failure) {
    throw CliError(CliErrorKind::Io, {failure.what()});
  }
}

void check_server_digest(const stdfs::path& version_dir) {
  std::string recorded;
  try {
    recorded = velk::fs::read_file(server_digest_path(version_dir));
  } catch (const velk::fs::FsError&) {
    recorded.clear();
  }
  const bool matches = !recorded.empty() && recorded == file_sha256_hex(version_dir / kServerProgram) + "\n";
  if (!matches) {
    throw CliError(CliErrorKind::ServerReleaseUnverified,
                   {(version_dir / kServerProgram).string() +
                    " does not match the digest it was installed with; remove its version directory and rerun"});
  }
}

}  // namespace velk::cli
