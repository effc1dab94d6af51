#pragma once

// A hydrated bundle written the way the registry client lays one out, from
// a short description of its cards, for tests to break one thing at a time:
// every YAML file is held as a JSON value (JSON text is YAML) that a test may
// change before the bundle is written, or replaced by raw text.
//
// Layout: metadata.yaml; per card cards/<name>/card.yaml,
// relationships.yaml, artifacts.yaml and artifacts/<relative path>; per
// alias aliases/<alias>.yaml.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/crypto/sha256.hpp"
#include "base/text/base64.hpp"
#include "base/value/json.hpp"

namespace velk::testing {

struct BundleCard {
  std::string kind;  // Service, Agent, Prompt or Policy
  std::string name;
  std::vector<std::string> aliases = {};
  // relative path -> payload bytes
  std::vector<std::pair<std::string, std::string>> artifacts = {};
  // The cards this card's spec refers to, by index: a Service's components
  // (each under the target's first alias), an Agent's prompt (one link).
  std::vector<std::size_t> links = {};
};

// The padded standard base64 of the bytes' SHA-256.
inline std::string sha256_base64(std::string_view bytes) {
  const auto digest = crypto::sha256(bytes);
  return text::base64_encode(std::span<const std::uint8_t>(digest));
}

class HydratedBundleFixture {
 public:
  explicit HydratedBundleFixture(std::vector<BundleCard> cards) : cards_(std::move(cards)) {
    for (std::size_t i = 0; i < cards_.size(); ++i) refs_.push_back(card_ref(i));
    Json entries = Json::array();
    std::size_t artifact_count = 0;
    for (std::size_t i = 0; i < cards_.size(); ++i) {
      entries.push_back(add_card(i));
      artifact_count += cards_[i].artifacts.size();
    }
    documents["metadata.yaml"] = Json{{"apiVersion", "velk/hydrated-bundle/v1"},
                                      {"hydration", "complete"},
                                      {"root", refs_.front()},
                                      {"cards", std::move(entries)},
                                      {"card_count", cards_.size()},
                                      {"artifact_count", artifact_count},
                                      {"downloaded_artifact_count", artifact_count}};
  }

  // The reference of card `i` as the bundle writes it.
  const Json& ref(std::size_t i) const { return refs_[i]; }
  // Its key: space/Kind/name@version#uid.
  std::string key(std::size_t i) const { return "team/" + cards_[i].kind + "/" + cards_[i].name + "@1.0.0#" + uid(i); }
  static std::string card_dir(const BundleCard& card) { return "cards/" + card.name; }
  std::string card_file(std::size_t i, std::string_view file) const {
    return card_dir(cards_[i]) + "/" + std::string(file);
  }
  // The manifest entry of card `i`.
  Json& entry(std::size_t i) { return documents["metadata.yaml"]["cards"][i]; }

  void write(const std::filesystem::path& directory) const {
    for (const auto& [path, document] : documents) put(directory / path, document.dump(2));
    for (const auto& [path, bytes] : raw_files) put(directory / path, bytes);
  }

  // Bundle-relative path -> document, written as JSON text.
  std::map<std::string, Json> documents;
  // Bundle-relative path -> bytes; written after the documents, so a raw
  // file replaces a document of the same path.
  std::map<std::string, std::string> raw_files;

 private:
  static std::string uid(std::size_t i) {
    const std::string number = std::to_string(i + 1);
    return "0190a6e1-7f4e-7c3a-9b2d-" + std::string(12 - number.size(), '0') + number;
  }

  Json card_ref(std::size_t i) const {
    return Json{
        {"kind", cards_[i].kind}, {"name", cards_[i].name}, {"version", "1.0.0"}, {"space", "team"}, {"uid", uid(i)}};
  }

  Json spec(std::size_t i) const {
    const BundleCard& card = cards_[i];
    if (card.kind == "Service") {
      Json components = Json::array();
      for (const std::size_t target : card.links) {
        components.push_back(Json{{"alias", cards_[target].aliases.front()}, {"ref", refs_[target]}});
      }
      return Json{{"components", std::move(components)}};
    }
    if (card.kind == "Agent") {
      return Json{{"prompt", refs_[card.links.front()]}, {"execution_route", {{"kind", "native"}}}};
    }
    if (card.kind == "Prompt") {
      return Json::parse(R"({"provider":"openai","model":"gpt-4o","messages":[{"role":"user","content":"Hi"}]})");
    }
    return Json::object();
  }

  // outbound: the distinct keys of the links, sorted; outbound_refs: one
  // entry per link in that order, with the component alias of a Service.
  Json relationships(std::size_t i) const {
    std::map<std::string, std::size_t> by_key;
    for (const std::size_t target : cards_[i].links) by_key.emplace(key(target), target);
    Json outbound = Json::array();
    Json outbound_refs = Json::array();
    for (const auto& [target_key, target] : by_key) {
      outbound.push_back(target_key);
      Json relationship{{"ref", refs_[target]}};
      if (cards_[i].kind == "Service") relationship["alias"] = cards_[target].aliases.front();
      outbound_refs.push_back(std::move(relationship));
    }
    return Json{{"outbound", std::move(outbound)},
                {"outbound_refs", std::move(outbound_refs)},
                {"inbound", Json::array()},
                {"inbound_refs", Json::array()}};
  }

  Json add_card(std::size_t i) {
    const BundleCard& card = cards_[i];
    const std::string directory = card_dir(card);
    Json artifacts = Json::array();
    for (const auto& [relative_path, bytes] : card.artifacts) {
      const std::string local_path = directory + "/artifacts/" + relative_path;
      artifacts.push_back(Json{{"relative_path", relative_path},
                               {"sha256", sha256_base64(bytes)},
                               {"size_bytes", bytes.size()},
                               {"content_type", "application/octet-stream"},
                               {"local_path", local_path}});
      raw_files[local_path] = bytes;
    }
    const Json relations = relationships(i);
    documents[directory + "/card.yaml"] =
        Json{{"apiVersion", "velk/v1"},
             {"kind", card.kind},
             {"metadata", {{"name", card.name}, {"version", "1.0.0"}, {"space", "team"}, {"uid", uid(i)}}},
             {"spec", spec(i)},
             {"relationships", relations}};
    documents[directory + "/relationships.yaml"] = relations;
    documents[directory + "/artifacts.yaml"] = artifacts;
    for (const std::string& alias : card.aliases) {
      documents["aliases/" + alias + ".yaml"] =
          Json{{"alias", alias}, {"card_ref", refs_[i]}, {"card_path", directory + "/card.yaml"}};
    }
    return Json{{"aliases", card.aliases},
                {"card_ref", refs_[i]},
                {"card_path", directory + "/card.yaml"},
                {"relationships_path", directory + "/relationships.yaml"},
                {"artifact_inventory_path", directory + "/artifacts.yaml"},
                {"artifacts", std::move(artifacts)}};
  }

  static void put(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  std::vector<BundleCard> cards_;
  std::vector<Json> refs_;
};

}  // namespace velk::testing
