#pragma once

#include <initializer_list>
#include <string>

namespace velk::ingest::testing {

// A byte string written as its byte values.
inline std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (const int v : values) out.push_back(static_cast<char>(v));
  return out;
}

}  // namespace velk::ingest::testing
