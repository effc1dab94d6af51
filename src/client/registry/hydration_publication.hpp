#pragma once

// Where a hydration stages its bundle and how it publishes it: a staging
// directory beside the destination, renamed into place in one step, the
// previous destination moved aside first and back when the rename fails.
// Blocking: callers run these on the blocking workers.

#include <filesystem>
#include <string>

namespace velk::client {

// The destination's parent, or "." when it has none.
std::filesystem::path hydration_parent(const std::filesystem::path& destination);

// The destination's last component when it is a normal component and UTF-8
// text, else "velk-state".
std::string hydration_base_name(const std::filesystem::path& destination);

// Makes the destination's parent (with its ancestors) and checks the
// destination: absent, or a directory publishing may replace. Throws VelkError
// "hydration destination is not a directory" (detail `destination`) for
// anything else that is there, the refusal of check_destination_replaceable
// for a directory velk did not write, and RegistryError for file failures.
void prepare_hydration_destination(const std::filesystem::path& destination);

// Creates ".<base>.staging-<uuid v7>" in the parent; RegistryError on failure.
std::filesystem::path create_hydration_staging(const std::filesystem::path& destination);

// Renames `staging` to `destination`. An existing destination must still be
// one publishing may replace (check_destination_replaceable); it is moved to
// ".<base>.previous-<uuid v7>" first and removed once the new bundle is in
// place, or moved back when the rename fails, which then throws the rename's
// failure. When moving back fails too, throws VelkError
// VELK_SPEC_500_INTERNAL "hydration publication and rollback failed" with
// details publication_error, rollback_error, destination and backup, the
// path where the previous content then remains.
void publish_hydration_staging(const std::filesystem::path& staging, const std::filesystem::path& destination);

}  // namespace velk::client
