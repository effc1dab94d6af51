#pragma once

// Request bodies that carry secrets (bot tokens, integration keys, HTTP
// credentials) as compact JSON text.

#include <cstddef>
#include <string>

#include "base/record/record.hpp"

namespace velk::client {

// Room reserved for such a body before it is written.
inline constexpr std::size_t kSecretBodyRoom = 64 * 1024;

// The request as compact JSON, written into room reserved up front, so that
// growing the text leaves no copy of a secret in a freed buffer (for any
// body up to kSecretBodyRoom). The text itself is zeroed by the platform
// transport once its exchange ends.
template <typename T>
std::string secret_body_text(const T& request) {
  std::string text;
  text.reserve(kSecretBodyRoom);
  record::TextSink sink(text, record::TextSink::Layout::Compact);
  record::Codec<T>::write(sink, request);
  return text;
}

}  // namespace velk::client
