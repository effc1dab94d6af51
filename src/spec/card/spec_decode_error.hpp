#pragma once

#include <stdexcept>
#include <string>

namespace velk::spec {

// The failure to read a card spec for a kind: the kind's name as asked for
// and the reader's message unchanged. what() is "spec decode failed for
// kind <kind>: <message>".
class SpecDecodeError : public std::runtime_error {
 public:
  SpecDecodeError(std::string kind, std::string message);

  const std::string& kind() const noexcept { return kind_; }
  const std::string& message() const noexcept { return message_; }

 private:
  std::string kind_;
  std::string message_;
};


}  // namespace velk::spec
