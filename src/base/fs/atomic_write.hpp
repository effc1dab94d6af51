#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

namespace velk::fs {

struct AtomicWriteOptions {
  // Permission bits of the new file. Unset: 0600, or the bits of the file
  // being replaced when keep_existing_mode is set and that file exists.
  std::optional<mode_t> mode;
  bool keep_existing_mode = false;
};

// The permission bits a file created with `requested` gets under the
// process's umask (read from /proc/self/status; 022 when it cannot be read).
mode_t mode_under_umask(mode_t requested);

// Replaces `target` whole or not at all: the bytes go to a new temporary file
// in the target's directory (see TempFile), which is flushed to stable
// storage and renamed over the target; then the directory is flushed. A
// failure before the rename removes the temporary file and leaves the target
// as it was; a failure to flush the directory is reported although the
// target has been replaced. Throws FsError.
void write_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes,
                           const AtomicWriteOptions& options = {});
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes,
                           const AtomicWriteOptions& options = {});

}  // namespace velk::fs
