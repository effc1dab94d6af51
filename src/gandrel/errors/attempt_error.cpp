#include "gandrel/errors/attempt_error.hpp"

#include <utility>

#include "base/json/json_reader.hpp"
#include "client/error/problem_reply.hpp"
#include "gandrel/errors/status_details.hpp"

namespace velk::gandrel {
namespace {

using spec::VelkError;
using spec::VelkErrorKind;

constexpr std::string_view kIngestBusy = "VELK_ZORV_429_INGEST_BUSY";

// gRPC status codes.
constexpr int kCancelled = 1;
constexpr int kUnknown = 2;
constexpr int kDeadlineExceeded = 4;
constexpr int kUnavailable = 14;
constexpr int kUnauthenticated = 16;

// The error a call's trailers name, and the code text they gave for it
// (which the mapping may replace, as for a busy code whose details do not
// hold the service's error).
struct FoundError {
  VelkError error;
  std::string code;
};

std::optional<FoundError> error_from_velk_error_trailer(const std::optional<std::string>& trailer) {
  if (!trailer) return std::nullopt;
  Json body;
  try {
    body = json::parse_json_text(*trailer);
  } catch (const ReadError&) {
    return std::nullopt;
  }
  std::string code;
  if (const auto found = body.find("code"); body.is_object() && found != body.end() && found->is_string()) {
    code = found->get<std::string>();
  }
  return FoundError{client::velk_error_from_problem_json(body), std::move(code)};
}

FoundError error_of_call(const FailedCall& call) {
  if (std::optional<FoundError> carried = error_from_velk_error_trailer(call.velk_error)) return *std::move(carried);
  if (std::optional<ErrorInfoDetail> info = first_error_info(call.status_details)) {
    return FoundError{client::velk_error_from_problem(info->reason, call.message, std::move(info->metadata)),
                      info->reason};
  }
  return FoundError{VelkError(VelkErrorKind::Internal, call.message, Json::object()), ""};
}

}  // namespace

VelkError transport_unavailable_error(std::string_view stage) {
  return VelkError(VelkErrorKind::ServiceUnavailable, "gandrel ingest transport unavailable before batch ACK",
                   Json{{"stage", std::string(stage)}});
}

AttemptError classify_attempt_failure(const FailedCall& call) {
  auto [error, code] = error_of_call(call);
  if (code == kIngestBusy || spec::error_code_str(error) == kIngestBusy) {
    return AttemptError{std::move(error), true, false};
  }
  switch (call.code) {
    case kCancelled:
    case kUnknown:
    case kDeadlineExceeded:
    case kUnavailable: return AttemptError{transport_unavailable_error(kStageUnaryTransport), true, false};
    default: return AttemptError{std::move(error), false, call.code == kUnauthenticated};
  }
}

}  // namespace velk::gandrel
