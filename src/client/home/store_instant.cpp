#include "client/home/store_instant.hpp"

#include <toml++/toml.h>

#include "base/time/rfc3339_parse.hpp"

namespace velk::client {

std::optional<time::UtcInstant> read_store_instant(const toml::node& node) {
  const std::optional<std::string_view> text = node.value<std::string_view>();
  if (!text || !node.is_string()) return std::nullopt;
  try {
    return time::parse_rfc3339(*text);
  } catch (const time::DateTimeParseError&) {
    return std::nullopt;
  }
}

}  // namespace velk::client
