#pragma once

// The platform client's own failure, before it becomes a platform error.

#include <stdexcept>
#include <string>
#include <variant>

#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {

class ClientError : public spec::CatalogueFailure {
 public:
  // A setting of the client is unusable.
  struct ConfigInvalid {
    std::string field;
    std::string reason;
    friend bool operator==(const ConfigInvalid&, const ConfigInvalid&) = default;
  };
  // A transport ("http", "grpc") could not be used; `detail` says why.
  struct Transport {
    std::string transport;
    std::string detail;
    friend bool operator==(const Transport&, const Transport&) = default;
  };
  struct NoCredentials {
    friend bool operator==(const NoCredentials&, const NoCredentials&) = default;
  };
  // `reason` is a fixed reason word.
  struct SavedLoginUnusable {
    std::string reason;
    std::string detail;
    friend bool operator==(const SavedLoginUnusable&, const SavedLoginUnusable&) = default;
  };
  using Failure = std::variant<ConfigInvalid, Transport, NoCredentials, SavedLoginUnusable>;

  // what() is the display text of the failure.
  explicit ClientError(Failure failure);

  const Failure& failure() const noexcept { return failure_; }

  friend bool operator==(const ClientError& left, const ClientError& right) { return left.failure_ == right.failure_; }

  // The platform error: its code, the display text as message, and details
  // {field, reason}, {transport}, {} or {reason}.
  spec::VelkError to_velk_error() const override;

 private:
  Failure failure_;
};

ClientError config_invalid(std::string field, std::string reason);
ClientError http_transport_failure(std::string detail);

}  // namespace velk::client
