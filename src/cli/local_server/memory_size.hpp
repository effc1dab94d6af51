#pragma once

// The machine's memory size, which the local server's ingest service takes
// as its memory limit.

#include <optional>
#include <string>
#include <string_view>

namespace velk::cli {

// The "MemTotal:" line of /proc/meminfo text (a size in kB) as a decimal
// number of bytes; nothing when it is missing, malformed, zero or does not
// fit in 64 unsigned bits.
std::optional<std::string> memory_bytes_from_meminfo(std::string_view meminfo);

// memory_bytes_from_meminfo of this machine's /proc/meminfo; nothing when it
// cannot be read.
std::optional<std::string> machine_memory_bytes();

}  // namespace velk::cli
