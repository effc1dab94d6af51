#pragma once

// Replies of the platform's MCP endpoint for scripted peers, and the
// requests it received.

#include <string>
#include <string_view>

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"
#include "base/value/json.hpp"
#include "support/platform_peer.hpp"

namespace velk::mcp::testing {

inline Json json_reply(int status, const Json& body, Json extra_headers = Json::array()) {
  Json headers = Json::array({Json::array({"content-type", "application/json"})});
  for (const Json& header : extra_headers) headers.push_back(header);
  return {{"status", status}, {"headers", headers}, {"body", json::compact_json_text(body)}};
}

inline Json event_stream_reply(const std::vector<Json>& messages, Json extra_headers = Json::array()) {
  std::string body;
  for (const Json& message : messages) body += "event: message\ndata: " + json::compact_json_text(message) + "\n\n";
  Json headers = Json::array({Json::array({"content-type", "text/event-stream"})});
  for (const Json& header : extra_headers) headers.push_back(header);
  return {{"status", 200}, {"headers", headers}, {"body", body}};
}

inline Json result_answer(const Json& id, const Json& result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}};
}

inline Json problem_reply(int status) {
  return {{"status", status},
          {"headers", Json::array({Json::array({"content-type", "application/problem+json"})})},
          {"body", "{\"title\":\"refused\"}"}};
}

// The JSON body of a recorded request.
inline Json request_body(const Json& request) {
  return json::parse_json_text(client::testing::PlatformPeer::body_text(request));
}

}  // namespace velk::mcp::testing
