#pragma once

// The MCP protocol versions both sides of the proxy know, and the names of
// the per-request metadata members of the newest one.

#include <array>
#include <string_view>

namespace velk::mcp {

inline constexpr std::array<std::string_view, 5> kSupportedProtocolVersions = {"2024-11-05", "2025-03-26", "2025-06-18",
                                                                               "2025-11-25", "2026-07-28"};

// The first version whose requests each carry their own metadata and that
// opens a session by discovery instead of the initialize exchange.
inline constexpr std::string_view kModernProtocolVersion = "2026-07-28";
// What an initialize request for an unknown or modern version is answered with.
inline constexpr std::string_view kFallbackProtocolVersion = "2025-11-25";

inline constexpr std::string_view kProtocolVersionMetaKey = "io.modelcontextprotocol/protocolVersion";
inline constexpr std::string_view kClientCapabilitiesMetaKey = "io.modelcontextprotocol/clientCapabilities";
inline constexpr std::string_view kClientInfoMetaKey = "io.modelcontextprotocol/clientInfo";
inline constexpr std::string_view kServerInfoMetaKey = "io.modelcontextprotocol/serverInfo";
inline constexpr std::string_view kTasksExtension = "io.modelcontextprotocol/tasks";

bool is_supported_protocol_version(std::string_view version);

// Versions compare as text; an absent version counts as older.
bool is_modern_protocol_version(std::string_view version);

}  // namespace velk::mcp
