#include "mcp/jsonrpc/protocol_versions.hpp"

#include <algorithm>

namespace velk::mcp {

bool is_supported_protocol_version(std::string_view version) {
  return std::find(kSupportedProtocolVersions.begin(), kSupportedProtocolVersions.end(), version) !=
         kSupportedProtocolVersions.end();
}

bool is_modern_protocol_version(std::string_view version) { return version >= kModernProtocolVersion; }

}  // namespace velk::mcp
