#pragma once

// The loopback registry that serves artifact bytes, shared by the download
// suites: seeding a card with its artifacts, and the peer's counters.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

#include "base/json/json_writer.hpp"
#include "client/platform_call/json_call.hpp"
#include "support/platform_peer.hpp"

namespace velk::client::testing {

inline std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_text(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// One artifact to seed: its path and bytes.
inline Json artifact(std::string_view path, std::string_view data) {
  Json value = Json::object();
  value["relative_path"] = std::string(path);
  value["data"] = std::string(data);
  return value;
}

inline Json with(Json value, std::string_view member, Json member_value) {
  value[std::string(member)] = std::move(member_value);
  return value;
}

class DownloadPeerTest : public PlatformPeerSuite<"card_registry+card_registry_downloads"> {
 protected:
  static VelkClient client() { return peer_->client({{"VELK_ACCESS_TOKEN", "ready-token"}}); }

  // Stores the card with these artifacts (its inventory holds their true
  // digests and sizes) and clears the peer's records and counters.
  static void seed(std::string_view card_uid, const Json& artifacts) {
    Json body = Json::object();
    body["card_uid"] = std::string(card_uid);
    body["artifacts"] = artifacts;
    block(send_json_value_request("POST", client(), "/v1/cards/test/downloads", json::compact_json_text(body)));
    peer_->server().reset();
  }

  // {"served", "max_in_flight"} of the byte requests since the seed.
  static Json counters() { return block(send_json_value_request("GET", client(), "/v1/cards/test/downloads")); }
};

}  // namespace velk::client::testing
