#pragma once

// `velk server install`: the newest stable server release, verified and
// made current.

#include <cstdint>

#include "base/runtime/task.hpp"
#include "cli/local_server/release_source.hpp"
#include "cli/local_server/server_layout.hpp"

namespace velk::cli {

// Lists the releases, picks the newest stable one (which must suit this
// command line), and unless its version is installed already downloads the
// signed checksum list and this host's bundle, verifies both, unpacks the
// bundle under versions/<version> and records its digest; then points
// `current` at it. Throws CliError.
runtime::Task<InstalledServer> install_newest_release(const ReleaseInstaller& installer);

// The command: prints "velk-server <version> installed at <path>".
runtime::Task<std::uint8_t> run_server_install();

}  // namespace velk::cli
