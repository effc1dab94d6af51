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
      "The JSON Schema `format` a Velk timestamp type declares itself with.\n"
      "\n"
      "`kind` is a `TimestampKind` name (\"TIMESTAMP_NTZ\", \"TIMESTAMP_LTZ\" or\n"
      "\"TIMESTAMP_TZ\", case included); an unknown type gives None.");
  return entry;
}

}  // namespace velk::python
