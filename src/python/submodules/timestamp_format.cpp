#include "python/submodules/timestamp_format.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "python/binding/binding.hpp"

namespace velk::python {
namespace {

std::optional<std::string_view> timestamp_format(std::string kind) {
  if (kind == "TIMESTAMP_NTZ") return "timestamp-ntz";
  if (kind == "TIMESTAMP_LTZ") return "date-time";
  if (kind == "TIMESTAMP_TZ") return "timestamp-tz";
  return std::nullopt;
}

}  // namespace

const MethodEntry& timestamp_format_entry() {
  static const MethodEntry entry = function<"timestamp_format(kind)", &timestamp_format>(
      "The JSON Schema format of a gandrel timestamp type, or None for any other text.");
  return entry;
}

}  // namespace velk::python
