#pragma once

// The sealing key the local server reads at start, kept the same from run to
// run of one configuration home.

#include <filesystem>
#include <optional>

namespace velk::cli {

// Nothing when the environment supplies the key (a non-empty
// VELK_SEALING_KEY_FILE or VELK_SEALING_KEY_BASE64, which the server
// inherits); otherwise the path of `sealing.key` in the configuration home,
// created the first time with 32 random bytes in padded standard Base64
// (mode 0600, flushed, then moved into place without replacing anything).
// An existing key file must be a regular file, not a link, of 44 bytes and
// readable by its owner alone. Throws the ServerDev CliError of stage "local
// persistence".
std::optional<std::filesystem::path> load_or_create_sealing_key(const std::filesystem::path& config_home);

}  // namespace velk::cli
