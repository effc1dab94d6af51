#pragma once

// Where a hydration stages its bundle and how it publishes it: a staging
// directory beside the destination (fs::TempDirectory::create_beside, which
// first clears what killed hydrations left there), put in the destination's
// place in one step with fs::replace_with_backup. Blocking: callers run
// these on the blocking workers.

#include <filesystem>

#include "base/fs/temp_directory.hpp"

namespace velk::client {

// Makes the destination's parent (with its ancestors) and checks the
// destination: absent, or a directory publishing may replace. Throws VelkError
// "hydration destination is not a directory" (detail `destination`) for
// anything else that is there, the refusal of check_destination_replaceable
// for a directory velk did not write, and RegistryError for file failures.
void prepare_hydration_destination(const std::filesystem::path& destination);

// The staging directory beside the destination; RegistryError on failure.
fs::TempDirectory create_hydration_staging(const std::filesystem::path& destination);

// Puts `staging` in the destination's place. An existing destination must
// still be one publishing may replace (check_destination_replaceable); it is
// moved aside first and removed once the new bundle is in place, or moved
// back when the move fails. A failed move is the RegistryError of the local
// file failure (VELK_REGISTRY_400_UPLOAD_INTERRUPTED). When
// moving back fails too, throws VelkError VELK_SPEC_500_INTERNAL "hydration
// publication and rollback failed" with details publication_error,
// rollback_error, destination and backup, the path where the previous
// content then remains.
void publish_hydration_staging(const std::filesystem::path& staging, const std::filesystem::path& destination);

}  // namespace velk::client
