#pragma once

// One failed InsertBatch attempt: the error the caller sees, and whether the
// attempt may be repeated.

#include <optional>
#include <string>
#include <string_view>

#include "spec/error/velk_error.hpp"

namespace velk::gandrel {

struct AttemptError {
  spec::VelkError error;
  // May be repeated after a backoff delay.
  bool retryable = false;
  // The service refused the credentials: one refresh and resend is allowed.
  bool refresh_credentials = false;
};

// A call that ended with another gRPC status than OK, as the call layer
// received it.
struct FailedCall {
  int code = 0;  // the gRPC status code, 1 to 16
  std::string message;
  // The trailer grpc-status-details-bin (empty when absent).
  std::string status_details;
  // The trailer velk-error-bin, its base64 already decoded by the gRPC
  // library; absent when the call carried none.
  std::optional<std::string> velk_error;
};

inline constexpr std::string_view kStageUnaryTransport = "unary ingest transport failed before ACK";
inline constexpr std::string_view kStageBudgetExhausted = "attempt budget exhausted before ACK";
inline constexpr std::string_view kStageAuthentication = "authentication";

// ServiceUnavailable "gandrel ingest transport unavailable before batch ACK"
// with details {"stage": stage}.
spec::VelkError transport_unavailable_error(std::string_view stage);

// The error of a failed call, the first source that yields one:
// velk-error-bin as a JSON problem body, else the first ErrorInfo of
// grpc-status-details-bin that decodes (its reason as the code, the call's
// message, its metadata as text members of the details), else Internal with
// the call's message. Then: the ingest-busy code (as the trailer gave it, or
// as the mapping made it) is retried as it is; codes
// 1, 2, 4 and 14 become the transport error and are retried; code 16 asks
// for the one credential refresh; nothing else is retried. Undecodable
// trailers only move on to the next source.
AttemptError classify_attempt_failure(const FailedCall& call);

}  // namespace velk::gandrel
