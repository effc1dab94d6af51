#include "support/platform_peer.hpp"

#include "base/json/json_writer.hpp"
#include "base/text/base64.hpp"

namespace velk::client::testing {

PlatformPeer::PlatformPeer(std::string dialect) {
  velk::testing::FakeServer::Options options;
  options.dialect = std::move(dialect);
  server_ = std::make_unique<velk::testing::FakeServer>(options);
}

VelkClient PlatformPeer::client(std::map<std::string, std::string> env) const {
  return build_client(resolve_client_config(EnvSource::fixed(std::move(env)), {}, origin()),
                      net::HttpClientOptions{server_->ca_file()});
}

Json PlatformPeer::requests_to(std::string_view method, std::string_view path) {
  Json matching = Json::array();
  for (const Json& request : server_->requests()) {
    const std::string target = request.at("target").get<std::string>();
    if (request.at("method") == method && target.substr(0, target.find('?')) == path) matching.push_back(request);
  }
  return matching;
}

std::string PlatformPeer::body_text(const Json& request) {
  const std::vector<std::uint8_t> bytes = text::base64_decode(request.at("body_b64").get<std::string>());
  return std::string(bytes.begin(), bytes.end());
}

std::string PlatformPeer::header_value(const Json& request, std::string_view name) {
  std::string found;
  int count = 0;
  for (const Json& pair : request.at("headers")) {
    if (pair[0].get<std::string>() == name) {
      found = pair[1].get<std::string>();
      ++count;
    }
  }
  return count == 1 ? found : "<" + std::to_string(count) + " headers>";
}

Json replies(std::initializer_list<Json> list) {
  Json all = Json::array();
  for (const Json& reply : list) all.push_back(reply);
  return all;
}

Json token_reply(std::string_view token, std::uint64_t expires_in) {
  Json body = Json::object();
  body["access_token"] = std::string(token);
  body["token_type"] = "Bearer";
  body["expires_in"] = expires_in;
  Json reply = Json::object();
  reply["status"] = 200;
  reply["headers"] = Json::array({Json::array({"content-type", "application/json"})});
  reply["body"] = json::compact_json_text(body);
  return reply;
}

}  // namespace velk::client::testing
