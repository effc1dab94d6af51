#pragma once

#include <optional>
#include <string_view>

namespace velk::python {

// "true", "True" and "TRUE" are true; "false", "False" and "FALSE" are
// false; every other text (other capitalisations, spaces, "1") is nothing.
std::optional<bool> parse_bool_text(std::string_view text);

}  // namespace velk::python
