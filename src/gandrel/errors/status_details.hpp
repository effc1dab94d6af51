#pragma once

// The standard rich error model in a call's grpc-status-details-bin trailer.

#include <optional>
#include <string>
#include <string_view>

#include "base/value/json.hpp"

namespace velk::gandrel {

inline constexpr std::string_view kErrorInfoTypeUrl = "type.googleapis.com/google.rpc.ErrorInfo";

// The parts of a google.rpc.ErrorInfo the client reads.
struct ErrorInfoDetail {
  std::string reason;
  // Each metadata entry as a text member.
  Json metadata = Json::object();
};

// The first detail of a google.rpc.Status whose type URL is exactly the
// ErrorInfo one and whose value decodes; one that does not decode is passed
// over. Nothing when the bytes are no Status (also when they nest deeper
// than 100 levels or exceed what protobuf reads) or hold no such detail.
std::optional<ErrorInfoDetail> first_error_info(std::string_view status_details);

}  // namespace velk::gandrel
