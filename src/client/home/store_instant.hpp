#pragma once

// Instants in credentials.toml: RFC 3339 texts in TOML strings.

#include <optional>

#include "base/time/utc_instant.hpp"

namespace toml {
inline namespace v3 {
class node;
}
}  // namespace toml

namespace velk::client {

// The instant of a TOML string holding an RFC 3339 date and time with any
// offset; nothing for another type (a native TOML date-time included) or a
// text that does not read.
std::optional<time::UtcInstant> read_store_instant(const toml::node& node);

}  // namespace velk::client
