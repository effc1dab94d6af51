#pragma once

// A hydrated bundle of cards given with their whole specs, for tests of
// what a state reads from the specs (Verifier bindings): the relationship
// projection each card records is derived from its spec, so the bundle
// opens as the registry client would have written it.
//
// Layout: metadata.yaml; per card cards/<index>/card.yaml,
// relationships.yaml and artifacts.yaml (no artifacts); per alias
// aliases/<alias>.yaml. Card 0 is the root.

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "base/value/json.hpp"
#include "spec/card/card_spec.hpp"
#include "spec/graph/relationship_projection.hpp"
#include "spec/identity/card_kind.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::testing {

struct SpecBundleCard {
  std::string kind;
  std::string name;
  std::string version;
  std::vector<std::string> aliases;
  Json spec;
};

// The UID of card `i`: the same pattern as the bundle fixture's, in a
// range of its own.
inline std::string spec_bundle_uid(std::size_t i) {
  const std::string number = std::to_string(i + 1);
  return "0190a6e1-7f4e-7c3a-9b2e-" + std::string(12 - number.size(), '0') + number;
}

// The exact reference of card `i`, as specs and the bundle write it.
inline Json spec_bundle_ref(const std::vector<SpecBundleCard>& cards, std::size_t i) {
  return Json{{"kind", cards[i].kind},
              {"name", cards[i].name},
              {"version", cards[i].version},
              {"space", "team"},
              {"uid", spec_bundle_uid(i)}};
}

// Its key: space/Kind/name@version#uid.
inline std::string spec_bundle_key(const std::vector<SpecBundleCard>& cards, std::size_t i) {
  return "team/" + cards[i].kind + "/" + cards[i].name + "@" + cards[i].version + "#" + spec_bundle_uid(i);
}

namespace spec_bundle_detail {

inline Json projected_relationships(const SpecBundleCard& card) {
  const spec::CardSpec decoded = spec::parse_card_spec(*spec::card_kind_from_name(card.kind), card.spec);
  const spec::Relationships projected = spec::project_relationships(decoded);
  Json outbound_refs = Json::array();
  for (const spec::CardRelationship& relationship : projected.outbound) {
    Json entry{{"ref", spec::card_ref_to_json_value(relationship.ref)}};
    if (relationship.alias) entry["alias"] = *relationship.alias;
    outbound_refs.push_back(std::move(entry));
  }
  return Json{{"outbound", projected.outbound_refs},
              {"outbound_refs", std::move(outbound_refs)},
              {"inbound", Json::array()},
              {"inbound_refs", Json::array()}};
}

inline void put(const std::filesystem::path& file, const Json& document) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << document.dump(2);
}

}  // namespace spec_bundle_detail

inline void write_spec_bundle(const std::filesystem::path& directory, const std::vector<SpecBundleCard>& cards) {
  Json entries = Json::array();
  for (std::size_t i = 0; i < cards.size(); ++i) {
    const std::string card_dir = "cards/" + std::to_string(i);
    const Json relationships = spec_bundle_detail::projected_relationships(cards[i]);
    spec_bundle_detail::put(
        directory / card_dir / "card.yaml",
        Json{{"apiVersion", "velk/v1"},
             {"kind", cards[i].kind},
             {"metadata",
              {{"name", cards[i].name}, {"version", cards[i].version}, {"space", "team"}, {"uid", spec_bundle_uid(i)}}},
             {"spec", cards[i].spec},
             {"relationships", relationships}});
    spec_bundle_detail::put(directory / card_dir / "relationships.yaml", relationships);
    spec_bundle_detail::put(directory / card_dir / "artifacts.yaml", Json::array());
    for (const std::string& alias : cards[i].aliases) {
      spec_bundle_detail::put(
          directory / ("aliases/" + alias + ".yaml"),
          Json{{"alias", alias}, {"card_ref", spec_bundle_ref(cards, i)}, {"card_path", card_dir + "/card.yaml"}});
    }
    entries.push_back(Json{{"aliases", cards[i].aliases},
                           {"card_ref", spec_bundle_ref(cards, i)},
                           {"card_path", card_dir + "/card.yaml"},
                           {"relationships_path", card_dir + "/relationships.yaml"},
                           {"artifact_inventory_path", card_dir + "/artifacts.yaml"},
                           {"artifacts", Json::array()}});
  }
  spec_bundle_detail::put(directory / "metadata.yaml", Json{{"apiVersion", "velk/hydrated-bundle/v1"},
                                                            {"hydration", "complete"},
                                                            {"root", spec_bundle_ref(cards, 0)},
                                                            {"cards", std::move(entries)},
                                                            {"card_count", cards.size()},
                                                            {"artifact_count", 0},
                                                            {"downloaded_artifact_count", 0}});
}

// A root Service ("service") that binds the Verifiers "quality" (eval),
// "drift" (drift) and "task" (task card 6) itself, a Prompt ("greeting")
// and an Agent ("helper", card 2) whose component binds "gate" 1.0.0 (eval,
// card 5) and which binds "gate" 2.0.0 (drift, card 7) and the Prompt
// "greeting" in its own `verified_by`.
inline std::vector<SpecBundleCard> bound_verifiers_cards() {
  std::vector<SpecBundleCard> cards = {
      {"Service", "service", "1.0.0", {"service"}, Json::object()},
      {"Prompt",
       "greeting",
       "1.0.0",
       {"greeting"},
       Json::parse(R"({"provider":"openai","model":"gpt-4o","messages":[{"role":"user","content":"Hi"}]})")},
      {"Agent", "helper", "1.0.0", {"helper"}, Json::object()},
      {"Verifier",
       "quality",
       "1.0.0",
       {},
       Json::parse(R"({"implementation":{"kind":"eval","spec":{"tasks":{"a":)"
                   R"({"kind":"assertion","id":"a","operator":"equals",)"
                   R"("expected":1}}}}})")},
      {"Verifier",
       "drift",
       "1.0.0",
       {},
       Json::parse(R"({"implementation":{"kind":"drift","spec":{"method":"Spc",)"
                   R"("signal":{"kind":"Metric","name":"m"},)"
                   R"("condition":{"kind":"Statistical"}}}})")},
      {"Verifier", "gate", "1.0.0", {}, Json::object()},
      {"Verifier",
       "task",
       "1.0.0",
       {},
       Json::parse(R"({"implementation":{"kind":"task","spec":{"kind":"assertion",)"
                   R"("id":"a","operator":"equals","expected":1}}})")},
      {"Verifier", "gate", "2.0.0", {}, Json::object()},
  };
  cards[5].spec = cards[3].spec;
  cards[7].spec = cards[4].spec;
  const auto binding = [&](std::size_t i) { return Json{{"verifier", spec_bundle_ref(cards, i)}}; };
  cards[0].spec = Json{
      {"components",
       Json::array(
           {Json{{"alias", "helper"}, {"ref", spec_bundle_ref(cards, 2)}, {"verified_by", Json::array({binding(5)})}},
            Json{{"alias", "greeting"}, {"ref", spec_bundle_ref(cards, 1)}}})},
      {"verified_by", Json::array({binding(3), binding(4), binding(6)})}};
  cards[2].spec = Json{{"prompt", spec_bundle_ref(cards, 1)},
                       {"execution_route", {{"kind", "native"}}},
                       {"verified_by", Json::array({binding(7), binding(1)})}};
  return cards;
}

}  // namespace velk::testing
