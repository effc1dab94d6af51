#pragma once

// A card's artifacts published under a destination directory in one step:
// downloaded, at most four at once, into a staging directory beside the
// destination (fs::TempDirectory::create_beside, which first clears the
// staging directories that killed runs left for the same destination),
// then put in place over what stood there (which destination_is_replaceable
// must allow) with fs::replace_with_backup. A failure leaves the destination
// as it was and no staging directory behind.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/runtime/task.hpp"
#include "client/velk_client.hpp"

namespace velk::client {

// The downloads of one destination that run at once.
inline constexpr std::size_t kMaxConcurrentDownloads = 4;

// Publishes every artifact of the card at its relative path under
// `destination` (absolute, or relative to the current directory), with the
// download marker beside them. Throws VelkError, or RegistryError (raised as
// its platform error) for the local file steps and the transfers: the artifact list's
// failure; VELK_REGISTRY_400_INVALID_CARD_SPEC "artifact destination must
// have a parent directory" {destination}; check_destination_replaceable's
// refusal; "local artifact materialization failed" when a directory cannot
// be made or a rename fails; the first failed download in the order the
// downloads ended. When publishing and its rollback both fail, the previous
// content stays beside the destination, at the path the error names.
runtime::Task<void> download_artifacts_to_destination(const VelkClient& client, std::string card_uid,
                                                      std::filesystem::path destination);

}  // namespace velk::client
