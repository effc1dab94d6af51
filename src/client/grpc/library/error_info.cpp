// The rich error model of a failed call's grpc-status-details-bin trailer,
// read with protobuf's generated google.rpc messages.

#include <google/protobuf/stubs/logging.h>
#include <google/rpc/error_details.pb.h>
#include <google/rpc/status.pb.h>

#include <limits>

#include "client/grpc/library/grpc_library_calls.hpp"

namespace velk::client {

std::optional<GrpcErrorInfo> GrpcLibraryCalls::first_error_info(std::string_view status_details,
                                                                std::string_view type_url) const {
  // Protobuf takes an int length; a longer block is not a status it can read.
  if (status_details.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return std::nullopt;
  // Protobuf writes its own line to standard error for a string field that
  // is not UTF-8 before it refuses the bytes; the refusal alone is reported.
  const google::protobuf::LogSilencer quiet;
  google::rpc::Status status;
  if (!status.ParseFromArray(status_details.data(), static_cast<int>(status_details.size()))) return std::nullopt;
  for (const google::protobuf::Any& detail : status.details()) {
    if (detail.type_url() != type_url) continue;
    google::rpc::ErrorInfo info;
    if (!info.ParseFromString(detail.value())) continue;
    GrpcErrorInfo found;
    found.reason = info.reason();
    for (const auto& [key, value] : info.metadata()) found.metadata.emplace_back(key, value);
    return found;
  }
  return std::nullopt;
}

}  // namespace velk::client
