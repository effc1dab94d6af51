#pragma once

// The digest a signed checksum list gives for one release file.

#include <string>
#include <string_view>

namespace velk::cli {

// The digest of the first line of `checksums` that names `asset_name`
// ("<digest> <name>", any leading "*" before the name ignored), with ASCII
// letters in lower case. Throws the ServerReleaseUnverified CliError
// "checksums.txt has no digest for <asset_name>" when no line names it.
std::string find_release_digest(std::string_view checksums, std::string_view asset_name);

}  // namespace velk::cli
