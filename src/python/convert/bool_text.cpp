#include "python/convert/bool_text.hpp"

namespace velk::python {

std::optional<bool> parse_bool_text(std::string_view text) {
  if (text == "true" || text == "True" || text == "TRUE") return true;
  if (text == "false" || text == "False" || text == "FALSE") return false;
  return std::nullopt;
}

}  // namespace velk::python
