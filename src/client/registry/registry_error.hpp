#pragma once

// The registry client's own failures and those of one artifact transfer.
// Each is raised as the platform error of its to_velk_error, which the
// boundaries read from its report.

#include <cstdint>
#include <string>
#include <variant>

#include "client/error/client_error.hpp"
#include "net/http/http_response.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::client {

// One artifact upload or download failed.
class TransferError : public spec::CatalogueFailure {
 public:
  struct PlanMismatch {
    std::string expected;
    std::string actual;
  };
  struct MissingHook {
    std::string name;
  };
  struct MissingCapability {
    std::string name;
  };
  struct PlanInvalid {
    std::string reason;
  };
  struct Source {
    std::string text;
  };
  struct Io {
    std::string error;
  };
  // `operation` is the transfer step ("upload", "download").
  struct Transport {
    std::string operation;
  };
  struct MissingETag {
    std::uint32_t part_number = 0;
  };
  struct SizeMismatch {
    std::uint64_t expected = 0;
    std::uint64_t actual = 0;
  };
  struct VerifyFailed {
    std::string expected_sha256;
    std::string actual_sha256;
    std::uint64_t expected_size = 0;
    std::uint64_t actual_size = 0;
  };
  using Failure = std::variant<PlanMismatch, MissingHook, MissingCapability, PlanInvalid, Source, Io, Transport,
                               MissingETag, SizeMismatch, VerifyFailed, spec::VelkError>;

  // what() is the display text ("upload plan mismatch: expected ..., got
  // ...", "multipart part 3 response did not include an ETag", ...).
  explicit TransferError(Failure failure);

  const Failure& failure() const noexcept { return failure_; }

  // The platform error its registry failure converts to.
  spec::VelkError to_velk_error() const override;

 private:
  Failure failure_;
};

// A registry operation failed.
class RegistryError : public spec::CatalogueFailure {
 public:
  // Reading or writing a local artifact file; `error` is the I/O error.
  struct ArtifactMaterialization {
    std::string error;
  };
  // Writing a request body as JSON.
  struct RequestSerialization {
    std::string error;
  };
  // Writing a list query as form text.
  struct ListQuerySerialization {
    std::string error;
  };
  using Failure = std::variant<spec::VelkError, ClientError, TransferError, ArtifactMaterialization,
                               RequestSerialization, ListQuerySerialization>;

  // what() is the display text: a platform error's own, "client
  // configuration failed: ...", "artifact transfer failed: ...", "local
  // artifact processing failed: ...", "wire serialization failed: ...",
  // "query serialization failed: ...".
  explicit RegistryError(Failure failure);

  const Failure& failure() const noexcept { return failure_; }

  // The platform error it is raised as: a carried platform error unchanged,
  // a client error by its own conversion, causes of I/O, serialisation and
  // transport replaced by fixed texts.
  spec::VelkError to_velk_error() const override;

 private:
  Failure failure_;
};

// The storage error of a storage provider's reply whose status is outside
// 200-299: 403 an expired presigned URL, 412 a failed precondition, 416 an
// unsatisfiable range, 500-599 an unavailable backend, any other status a
// backend failure naming it. The body, already read, is not looked at.
spec::VelkError storage_error_from_response(const net::HttpResponse& response);

}  // namespace velk::client
