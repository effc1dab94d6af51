#pragma once

#include <string_view>

namespace velk::spec {

// The API version of card envelopes, and the one an envelope read without
// one is given.
inline constexpr std::string_view kApiVersion = "velk/v1";

}  // namespace velk::spec
