#pragma once

// The sealing key the local server reads at start, kept the same from run to
// run of one configuration home.

#include <filesystem>
#include <optional>

namespace velk::cli {

// Nothing when the environment names the key for the server
// (VELK_SEALING_KEY_FILE or VELK_SEALING_KEY_BASE64 set, even to an empty
// value: the server inherits and reads them); otherwise the path of
// `sealing.key` in the configuration home. A key file already there
// (following links, a regular file) is used without reading it, but refused
// when others can read or write it; else one is created with 32 random bytes
// in padded standard Base64 (mode 0600, flushed, then moved into place
// without replacing anything; a key another run placed meanwhile is used).
// Throws the ServerDev CliError of stage "local persistence".
std::optional<std::filesystem::path> load_or_create_sealing_key(const std::filesystem::path& config_home);

}  // namespace velk::cli
