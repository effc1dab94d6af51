#pragma once

#include <stdexcept>

namespace velk::net {

// A stream that cannot be read in its format, for example bytes that are not
// UTF-8 where text is required.
class StreamError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace velk::net
