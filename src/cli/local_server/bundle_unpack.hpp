#pragma once

// Unpacking a verified server bundle (a gzip-compressed tar archive).

#include <filesystem>

namespace velk::cli {

// Unpacks `bundle` into the new directory `into` with the system's `tar`,
// refusing an archive with an absolute entry name, a ".." component, or a
// symbolic link that leads out of `into`; afterwards `into` must hold the
// regular file `velk-server`. Throws the ServerReleaseUnverified CliError
// ("bundle did not extract to a runnable server", or one naming the escaping
// entry) and the Io CliError. Blocks.
void unpack_server_bundle(const std::filesystem::path& bundle, const std::filesystem::path& into);

}  // namespace velk::cli
