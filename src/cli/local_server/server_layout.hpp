#pragma once

// Where installed releases of the local server live under the configuration
// home, and which of them is current.
//
// <config home>/server/versions/<version>/velk-server  one installed release
// <config home>/server/versions/<version>/velk-server.sha256  its verified digest
// <config home>/server/current -> versions/<version>    the release in use

#include <filesystem>
#include <optional>
#include <string>

#include "spec/identity/semver.hpp"

namespace velk::cli {

struct InstalledServer {
  std::filesystem::path version_dir;
  spec::SemVersion version;
};

// The command line's own version, 0.1.1.
spec::SemVersion cli_package_version();

// The canonical text: major.minor.patch[-pre][+build].
std::string semver_text(const spec::SemVersion& version);

// Whether `version` may be run by `cli` by the caret rule: equal major; with
// major 0 also equal minor; with major and minor 0 also equal patch.
bool caret_compatible(const spec::SemVersion& cli, const spec::SemVersion& version);

// Throws the ServerVersionIncompatible CliError unless caret_compatible.
void require_compatible_server(const spec::SemVersion& version);

// <server home>/versions/<version text>.
std::filesystem::path server_version_dir(const std::filesystem::path& server_home, const spec::SemVersion& version);

// Points `current` at versions/<version> through `.current.next` and one
// rename. Throws the Io CliError; `current` is then unchanged.
void switch_current_server_version(const std::filesystem::path& server_home, const spec::SemVersion& version);

// The release `current` names, when its version directory under the server
// home holds a regular `velk-server`; nothing on any problem.
std::optional<InstalledServer> installed_server_version(const std::filesystem::path& server_home);

// The file beside `velk-server` that keeps the digest it was installed with.
std::filesystem::path server_digest_path(const std::filesystem::path& version_dir);

// Records the SHA-256 of the release's `velk-server`. Throws the Io CliError.
void record_server_digest(const std::filesystem::path& version_dir);

// Throws the ServerReleaseUnverified CliError unless `velk-server` in the
// version directory still has the digest recorded when it was installed.
void check_server_digest(const std::filesystem::path& version_dir);

}  // namespace velk::cli
