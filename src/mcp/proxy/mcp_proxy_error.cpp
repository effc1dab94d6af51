#include "mcp/proxy/mcp_proxy_error.hpp"

#include <string>

#include "mcp/jsonrpc/request_failure.hpp"

namespace velk::mcp {

JsonRpcError mcp_proxy_error(const std::exception& failure) {
  if (const auto* request = dynamic_cast<const RequestFailure*>(&failure);
      request != nullptr && request->kind() == RequestFailureKind::ErrorAnswer) {
    return request->error();
  }
  return {kInternalError, "Velk server request failed: " + std::string(failure.what()), std::nullopt};
}

}  // namespace velk::mcp
