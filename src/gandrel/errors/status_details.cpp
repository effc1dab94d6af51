#include "gandrel/errors/status_details.hpp"

#include <utility>

#include "client/grpc/grpc_library.hpp"

namespace velk::gandrel {

std::optional<ErrorInfoDetail> first_error_info(std::string_view status_details) {
  std::optional<client::GrpcErrorInfo> info =
      client::grpc_library().first_error_info(status_details, kErrorInfoTypeUrl);
  if (!info) return std::nullopt;
  ErrorInfoDetail found;
  found.reason = std::move(info->reason);
  for (auto& [key, value] : info->metadata) found.metadata[key] = std::move(value);
  return found;
}

}  // namespace velk::gandrel
