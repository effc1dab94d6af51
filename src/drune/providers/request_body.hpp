#pragma once

// The bodies the provider clients post: compact JSON text, written once per
// call into a buffer that starts at 128 bytes and sent unchanged by every
// attempt.

#include <cstddef>
#include <string>
#include <string_view>

#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "drune/providers/provider_error.hpp"

namespace velk::drune {

inline constexpr std::size_t kRequestBodyStartCapacity = 128;

// The text `write(std::string& out)` appends. A writer's failure (a value
// nested too deep, a text it cannot write) gives Decode for the provider
// with the writer's text, before anything is sent.
template <class Write>
std::string written_request_body(std::string_view provider, Write&& write) {
  std::string body;
  body.reserve(kRequestBodyStartCapacity);
  try {
    write(body);
  } catch (const WriteError& error) {
    throw decode_error_from_json(provider, error);
  } catch (const json::ValueTooDeepError& error) {
    throw decode_error_from_json(provider, error);
  }
  return body;
}

}  // namespace velk::drune
