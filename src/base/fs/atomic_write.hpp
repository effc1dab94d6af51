#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

namespace velk::fs {

// The permission bits a file created with `requested` gets under the
// process's umask (read from /proc/self/status; 022 when it cannot be read).
mode_t mode_under_umask(mode_t requested);

// Replaces the file at `target` whole or not at all, the one way velk
// writes a file. A `target` that is a symbolic link is written through: the
// final target of its chain of links (a relative link taken from the link's
// directory; it need not exist) is replaced and the link stays. The
// bytes go to a new temporary file beside that file (see TempFile), which
// gets the permission bits of the file it replaces (a new file: 0666 under
// the umask, as a file opened for writing), is flushed to stable storage
// and renamed over it; then the directory is flushed. A failure before the
// rename removes the temporary file and leaves the target as it was; a
// failure to flush the directory is reported although the target has been
// replaced. Throws FsError (ELOOP after 40 links).
void write_file_atomically(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes);
// The same, a new file getting `new_file_mode` as it is (the umask plays no
// part): for a file that must not be readable by others from the start.
void write_file_atomically(const std::filesystem::path& target, std::string_view bytes, mode_t new_file_mode);
// The same for a file too large to hold in memory: `write_content` writes
// the bytes in pieces, each through the callback it is given (which throws
// FsError). Whatever `write_content` throws removes the temporary file and
// leaves the target as it was.
void write_file_atomically(const std::filesystem::path& target,
                           const std::function<void(const std::function<void(std::string_view)>&)>& write_content);

}  // namespace velk::fs
