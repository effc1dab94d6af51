#pragma once

#include <stdexcept>
#include <string>

#include "spec/error/catalogue_failure.hpp"

namespace velk::spec {

// The failure to read a card spec for a kind: the kind's name as asked for
// and the reader's message unchanged. what() is "spec decode failed for
// kind <kind>: <message>".
class SpecDecodeError : public CatalogueFailure {
 public:
  SpecDecodeError(std::string kind, std::string message);

  const std::string& kind() const noexcept { return kind_; }
  const std::string& message() const noexcept { return message_; }

  VelkError to_velk_error() const override;

 private:
  std::string kind_;
  std::string message_;
};

}  // namespace velk::spec
