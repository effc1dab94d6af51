#pragma once

// The first line of a JSON Lines file that is not blank, read through its
// compression ("none", "gzip" or "zstd") and no further than that line.

#include <optional>
#include <string>
#include <string_view>

namespace velk::python {

// Nothing when the file holds only blank lines. An open or read failure, a
// broken compressed stream, or a line that is not UTF-8 is "local IO
// failed".
std::optional<std::string> jsonl_first_line(const std::string& path, std::string_view compression);

}  // namespace velk::python
