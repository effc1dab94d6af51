// Opening a hydrated bundle: a well-formed bundle opens, and each way of
// breaking one gives its own refusal, the first in the order of the checks.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "client/state/velk_state.hpp"
#include "support/hydrated_bundle_fixture.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client::hydrated_bundle_open_test {
namespace {

namespace fs = std::filesystem;
using velk::testing::BundleCard;
using velk::testing::HydratedBundleFixture;
using velk::testing::ScratchDirectory;
using velk::testing::VelkErrorOutcome;

constexpr const char* kInvalid = "VELK_SDK_400_INVALID_STATE_BUNDLE";
constexpr const char* kUnhydrated = "VELK_SDK_400_UNHYDRATED_ARTIFACT";

// A Service root with two components: an Agent whose prompt is a Prompt
// card, and a Policy with two artifacts.
HydratedBundleFixture service_bundle() {
  return HydratedBundleFixture({
      {.kind = "Service", .name = "shop", .aliases = {"shop"}, .links = {1, 3}},
      {.kind = "Agent", .name = "helper", .aliases = {"helper", "assistant"}, .links = {2}},
      {.kind = "Prompt", .name = "greeter", .aliases = {"greeter"}},
      {.kind = "Policy",
       .name = "rules",
       .aliases = {"rules"},
       .artifacts = {{"model.joblib", "weights"}, {"data/data.parquet", ""}}},
  });
}

struct Mutation {
  std::string name;
  // Changes the fixture before it is written, or the written bundle.
  std::function<void(HydratedBundleFixture&)> change;
  std::function<void(const fs::path&)> after_write;
  // The outcome, given the bundle's directory.
  std::function<VelkErrorOutcome(const fs::path&)> expected;
};

VelkErrorOutcome open_outcome(const fs::path& bundle) {
  return velk::testing::velk_error_outcome_of([&] { open_hydrated_bundle(bundle); }, "opened");
}

Json path_of(const fs::path& path) { return Json{{"path", path.string()}}; }

Json identity(const HydratedBundleFixture& bundle, std::size_t i) {
  Json ref = bundle.ref(i);
  return Json{{"kind", ref["kind"]},
              {"name", ref["name"]},
              {"version", ref["version"]},
              {"space", ref["space"]},
              {"uid", ref["uid"]}};
}

void run_mutations(const std::vector<Mutation>& mutations) {
  for (const Mutation& mutation : mutations) {
    SCOPED_TRACE(mutation.name);
    ScratchDirectory directory;
    HydratedBundleFixture bundle = service_bundle();
    if (mutation.change) mutation.change(bundle);
    bundle.write(directory.path());
    if (mutation.after_write) mutation.after_write(directory.path());
    EXPECT_EQ(open_outcome(directory.path()), mutation.expected(directory.path()));
  }
}

TEST(HydratedBundleOpen, AWellFormedBundleOpensWithEveryCardFiled) {
  ScratchDirectory directory;
  const HydratedBundleFixture bundle = service_bundle();
  bundle.write(directory.path());
  const VelkState state = open_hydrated_bundle(directory.path());
  const HydratedStateIndex& index = *state.index;
  EXPECT_EQ(index.root_key, bundle.key(0));
  EXPECT_EQ(index.envelopes_by_key.size(), 4U);
  EXPECT_EQ(index.alias_index.at("assistant"), bundle.key(1));
  EXPECT_EQ(index.aliases_by_key.at(bundle.key(1)), (std::vector<std::string>{"assistant", "helper"}));
  const std::vector<HydratedArtifact>& artifacts = index.artifacts_by_key.at(bundle.key(3));
  ASSERT_EQ(artifacts.size(), 2U);
  EXPECT_EQ(artifacts[0].local_path, directory.path() / "cards/rules/artifacts/model.joblib");
  EXPECT_EQ(artifacts[0].size_bytes, 7U);
  EXPECT_EQ(artifacts[0].sha256, velk::testing::sha256_base64("weights"));
  EXPECT_EQ(index.artifact_dirs_by_key.at(bundle.key(3)), directory.path() / "cards/rules/artifacts");
  EXPECT_FALSE(index.artifact_dirs_by_key.contains(bundle.key(0)));
  EXPECT_EQ(index.typed_cards.agents.size(), 1U);
  EXPECT_EQ(index.typed_cards.prompts.size(), 1U);
  EXPECT_TRUE(index.typed_cards.models.empty());
  // Opened through a relative path as well; the state keeps no path.
  const fs::path previous = fs::current_path();
  fs::current_path(directory.path().parent_path());
  EXPECT_EQ(open_outcome(directory.path().filename()).code, "opened");
  fs::current_path(previous);
}

TEST(HydratedBundleOpen, TheDirectoryAndItsManifest) {
  run_mutations({
      {"empty directory",
       [](HydratedBundleFixture& bundle) {
         bundle.documents.clear();
         bundle.raw_files.clear();
       },
       {},
       [](const fs::path& root) {
         return VelkErrorOutcome{kUnhydrated, "hydrated bundle metadata.yaml is absent",
                                 path_of(root / "metadata.yaml")};
       }},
      {"metadata.yaml a directory", [](HydratedBundleFixture& bundle) { bundle.documents.erase("metadata.yaml"); },
       [](const fs::path& root) { fs::create_directory(root / "metadata.yaml"); },
       [](const fs::path& root) {
         return VelkErrorOutcome{kUnhydrated, "hydrated bundle metadata.yaml is not a regular file",
                                 path_of(root / "metadata.yaml")};
       }},
      {"metadata.yaml a link",
       [](HydratedBundleFixture& bundle) {
         bundle.documents["real.yaml"] = bundle.documents["metadata.yaml"];
         bundle.documents.erase("metadata.yaml");
       },
       [](const fs::path& root) { fs::create_symlink(root / "real.yaml", root / "metadata.yaml"); },
       [](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated bundle projection is not a regular file",
                                 path_of(root / "metadata.yaml")};
       }},
      {"two documents",
       [](HydratedBundleFixture& bundle) {
         bundle.raw_files["metadata.yaml"] = bundle.documents["metadata.yaml"].dump() + "\n---\n{}\n";
       },
       {},
       [](const fs::path& root) {
         return VelkErrorOutcome{
             kInvalid, "hydrated bundle YAML is invalid",
             Json{{"path", (root / "metadata.yaml").string()},
                  {"source", "deserializing from YAML containing more than one document is not supported"}}};
       }},
      {"apiVersion",
       [](HydratedBundleFixture& bundle) { bundle.documents["metadata.yaml"]["apiVersion"] = "velk/v1"; },
       {},
       [](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "unsupported hydrated bundle apiVersion",
                                 Json{{"path", root.string()}, {"api_version", "velk/v1"}}};
       }},
      {"metadata only, counts wrong as well",
       [](HydratedBundleFixture& bundle) {
         bundle.documents["metadata.yaml"]["hydration"] = "metadata";
         bundle.documents["metadata.yaml"]["card_count"] = 9;
       },
       {},
       [](const fs::path& root) {
         return VelkErrorOutcome{
             kUnhydrated, "hydrated bundle contains metadata only and cannot be used as runtime state", path_of(root)};
       }},
      {"no cards",
       [](HydratedBundleFixture& bundle) {
         Json& manifest = bundle.documents["metadata.yaml"];
         manifest["cards"] = Json::array();
         manifest["card_count"] = 0;
         manifest["artifact_count"] = 0;
         manifest["downloaded_artifact_count"] = 0;
       },
       {},
       [](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated bundle manifest counts are inconsistent",
                                 Json{{"path", root.string()},
                                      {"card_count", 0},
                                      {"actual_card_count", 0},
                                      {"artifact_count", 0},
                                      {"downloaded_artifact_count", 0}}};
       }},
      {"a payload not downloaded",
       [](HydratedBundleFixture& bundle) { bundle.documents["metadata.yaml"]["downloaded_artifact_count"] = 1; },
       {},
       [](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated bundle manifest counts are inconsistent",
                                 Json{{"path", root.string()},
                                      {"card_count", 4},
                                      {"actual_card_count", 4},
                                      {"artifact_count", 2},
                                      {"downloaded_artifact_count", 1}}};
       }},
      {"root an Agent",
       [](HydratedBundleFixture& bundle) { bundle.documents["metadata.yaml"]["root"] = bundle.ref(1); },
       {},
       [](const fs::path&) {
         return VelkErrorOutcome{kInvalid, "hydrated bundle root must be a Service Card",
                                 Json{{"root", service_bundle().ref(1)}}};
       }},
      {"root without uid",
       [](HydratedBundleFixture& bundle) { bundle.documents["metadata.yaml"]["root"].erase("uid"); },
       {},
       [](const fs::path&) {
         Json root = service_bundle().ref(0);
         root.erase("uid");
         return VelkErrorOutcome{kInvalid, "hydrated bundle root must have an exact space and UID",
                                 Json{{"root", root}}};
       }},
  });
}

TEST(HydratedBundleOpen, OneCardDisagreesWithItself) {
  const HydratedBundleFixture reference = service_bundle();
  const std::string policy_card = reference.card_file(3, "card.yaml");
  run_mutations({
      {"relationships file missing while the card document is broken too",
       [&](HydratedBundleFixture& bundle) {
         bundle.documents.erase(bundle.card_file(1, "relationships.yaml"));
         bundle.raw_files[bundle.card_file(1, "card.yaml")] = "kind: [";
       },
       {},
       [&](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated bundle file cannot be read",
                                 Json{{"path", (root / reference.card_file(1, "relationships.yaml")).string()},
                                      {"source", "No such file or directory"}}};
       }},
      {"card document with another apiVersion",
       [&](HydratedBundleFixture& bundle) { bundle.documents[policy_card]["apiVersion"] = "velk/v1 "; },
       {},
       [&](const fs::path& root) {
         return VelkErrorOutcome{
             kInvalid, "hydrated bundle YAML is invalid",
             Json{{"path", (root / policy_card).string()}, {"source", "expected apiVersion velk/v1, got velk/v1 "}}};
       }},
      {"relationship projection in another order",
       [&](HydratedBundleFixture& bundle) {
         Json& refs = bundle.documents[bundle.card_file(0, "relationships.yaml")]["outbound_refs"];
         std::swap(refs[0], refs[1]);
       },
       {},
       [&](const fs::path& root) {
         return VelkErrorOutcome{
             kInvalid, "hydrated relationship projection does not match its Card envelope",
             Json{{"card_path", (root / reference.card_file(0, "card.yaml")).string()},
                  {"relationships_path", (root / reference.card_file(0, "relationships.yaml")).string()}}};
       }},
      {"inventory in another order",
       [&](HydratedBundleFixture& bundle) {
         Json& inventory = bundle.documents[bundle.card_file(3, "artifacts.yaml")];
         std::swap(inventory[0], inventory[1]);
       },
       {},
       [&](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated artifact inventory projection does not match its manifest",
                                 Json{{"card_path", (root / policy_card).string()},
                                      {"inventory_path", (root / reference.card_file(3, "artifacts.yaml")).string()}}};
       }},
      {"card version differs from the manifest's",
       [&](HydratedBundleFixture& bundle) { bundle.documents[policy_card]["metadata"]["version"] = "1.0.1"; },
       {},
       [&](const fs::path& root) {
         Json actual = reference.ref(3);
         actual["version"] = "1.0.1";
         return VelkErrorOutcome{kInvalid, "hydrated Card envelope does not match its manifest CardRef",
                                 Json{{"card_path", (root / policy_card).string()},
                                      {"manifest_card_ref", reference.ref(3)},
                                      {"actual_card_ref", actual}}};
       }},
      {"card version partial",
       [&](HydratedBundleFixture& bundle) { bundle.documents[policy_card]["metadata"]["version"] = "1.0"; },
       {},
       [&](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated Card is missing an exact version pin",
                                 path_of(root / policy_card)};
       }},
      {"card without space or uid",
       [&](HydratedBundleFixture& bundle) {
         bundle.documents[policy_card]["metadata"].erase("space");
         bundle.documents[policy_card]["metadata"].erase("uid");
       },
       {},
       [&](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated Card is missing a resolved space", path_of(root / policy_card)};
       }},
      {"payload of another size and digest",
       [&](HydratedBundleFixture& bundle) { bundle.raw_files["cards/rules/artifacts/model.joblib"] = "weights!"; },
       {},
       [&](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated artifact payload size does not match its inventory",
                                 Json{{"path", (root / "cards/rules/artifacts/model.joblib").string()},
                                      {"expected_size", 7},
                                      {"actual_size", 8}}};
       }},
      {"payload of the same size, another digest",
       [&](HydratedBundleFixture& bundle) { bundle.raw_files["cards/rules/artifacts/model.joblib"] = "WEIGHTS"; },
       {},
       [&](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated artifact payload digest does not match its inventory",
                                 Json{{"path", (root / "cards/rules/artifacts/model.joblib").string()},
                                      {"expected_sha256", velk::testing::sha256_base64("weights")},
                                      {"actual_sha256", velk::testing::sha256_base64("WEIGHTS")}}};
       }},
      {"payload a link to a file inside",
       [&](HydratedBundleFixture& bundle) {
         bundle.raw_files.erase("cards/rules/artifacts/model.joblib");
         bundle.raw_files["elsewhere/model.joblib"] = "weights";
       },
       [](const fs::path& root) {
         fs::create_symlink(root / "elsewhere/model.joblib", root / "cards/rules/artifacts/model.joblib");
       },
       [&](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated bundle projection is not a regular file",
                                 path_of(root / "cards/rules/artifacts/model.joblib")};
       }},
      {"payload under another card's artifact directory",
       [&](HydratedBundleFixture& bundle) {
         const std::string moved = "cards/helper/artifacts/model.joblib";
         bundle.raw_files[moved] = "weights";
         for (Json* list : {&bundle.entry(3)["artifacts"], &bundle.documents[bundle.card_file(3, "artifacts.yaml")]}) {
           (*list)[0]["local_path"] = moved;
         }
       },
       {},
       [&](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated artifact payload is outside its Card artifact directory",
                                 Json{{"relative_path", "model.joblib"},
                                      {"local_path", (root / "cards/helper/artifacts/model.joblib").string()},
                                      {"artifact_dir", (root / "cards/rules/artifacts").string()}}};
       }},
      {"payload path out of the bundle",
       [&](HydratedBundleFixture& bundle) {
         for (Json* list : {&bundle.entry(3)["artifacts"], &bundle.documents[bundle.card_file(3, "artifacts.yaml")]}) {
           (*list)[0]["local_path"] = "../model.joblib";
         }
       },
       {},
       [&](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated bundle path escapes its root",
                                 Json{{"path", "../model.joblib"}, {"root", root.string()}}};
       }},
      {"artifacts directory a link",
       [&](HydratedBundleFixture& bundle) {
         for (auto& [path, bytes] : std::map<std::string, std::string>(bundle.raw_files)) {
           if (path.starts_with("cards/rules/artifacts/")) {
             bundle.raw_files["store/" + path.substr(22)] = bytes;
             bundle.raw_files.erase(path);
           }
         }
       },
       [](const fs::path& root) { fs::create_directory_symlink(root / "store", root / "cards/rules/artifacts"); },
       [&](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated artifact directory is not a directory",
                                 path_of(root / "cards/rules/artifacts")};
       }},
      {"unsafe alias",
       [&](HydratedBundleFixture& bundle) { bundle.entry(3)["aliases"] = Json::array({"a b"}); },
       {},
       [&](const fs::path&) {
         return VelkErrorOutcome{kInvalid, "hydrated bundle contains an unsafe alias", Json{{"alias", "a b"}}};
       }},
      {"alias file naming the card path another way",
       [&](HydratedBundleFixture& bundle) {
         bundle.documents["aliases/rules.yaml"]["card_path"] = "cards/rules/./card.yaml";
       },
       {},
       [&](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated alias projection does not match its Card manifest",
                                 Json{{"alias", "rules"},
                                      {"alias_path", (root / "aliases/rules.yaml").string()},
                                      {"card_ref", reference.ref(3)}}};
       }},
      {"alias file with an extra member",
       [&](HydratedBundleFixture& bundle) { bundle.documents["aliases/rules.yaml"]["note"] = "x"; },
       {},
       [&](const fs::path& root) {
         return VelkErrorOutcome{
             kInvalid, "hydrated bundle YAML is invalid",
             Json{{"path", (root / "aliases/rules.yaml").string()},
                  {"source", "unknown field `note`, expected one of `alias`, `card_ref`, `card_path`"}}};
       }},
      {"alias file as a sequence of its members",
       [&](HydratedBundleFixture& bundle) {
         Json& record = bundle.documents["aliases/rules.yaml"];
         record = Json::array({record["alias"], record["card_ref"], record["card_path"]});
       },
       {},
       [&](const fs::path& root) {
         return VelkErrorOutcome{kInvalid, "hydrated bundle YAML is invalid",
                                 Json{{"path", (root / "aliases/rules.yaml").string()},
                                      {"source", "invalid type: sequence, expected struct AliasRecord"}}};
       }},
  });
}

TEST(HydratedBundleOpen, TheGraphOfTheCards) {
  const HydratedBundleFixture reference = service_bundle();
  const std::string agent_card = reference.card_file(1, "card.yaml");
  run_mutations({
      {"one alias on two cards",
       [&](HydratedBundleFixture& bundle) { bundle.entry(3)["aliases"].push_back("greeter"); },
       {},
       [&](const fs::path& root) {
         // The alias file names the Prompt card, so the second card's check
         // of it fails.
         return VelkErrorOutcome{kInvalid, "hydrated alias projection does not match its Card manifest",
                                 Json{{"alias", "greeter"},
                                      {"alias_path", (root / "aliases/greeter.yaml").string()},
                                      {"card_ref", reference.ref(3)}}};
       }},
      {"one alias twice on one card",
       [&](HydratedBundleFixture& bundle) { bundle.entry(2)["aliases"].push_back("greeter"); },
       {},
       [&](const fs::path&) {
         return VelkErrorOutcome{kInvalid, "hydrated bundle contains a conflicting alias",
                                 Json{{"alias", "greeter"},
                                      {"existing_card_ref_key", reference.key(2)},
                                      {"incoming_card_ref_key", reference.key(2)}}};
       }},
      {"the same card twice, after a path reference of an earlier card",
       [&](HydratedBundleFixture& bundle) {
         bundle.documents[agent_card]["spec"]["prompt"] = "prompts/greeter.yaml";
         Json again = bundle.entry(3);
         again["aliases"] = Json::array();
         Json& manifest = bundle.documents["metadata.yaml"];
         manifest["cards"].push_back(again);
         manifest["card_count"] = 5;
         manifest["artifact_count"] = 4;
         manifest["downloaded_artifact_count"] = 4;
       },
       {},
       [&](const fs::path&) {
         return VelkErrorOutcome{kInvalid, "hydrated bundle contains a duplicate CardRef",
                                 Json{{"card_ref", reference.ref(3)}}};
       }},
      {"a path reference",
       [&](HydratedBundleFixture& bundle) { bundle.documents[agent_card]["spec"]["prompt"] = "prompts/greeter.yaml"; },
       {},
       [&](const fs::path&) {
         return VelkErrorOutcome{kInvalid, "hydrated Card contains an unresolved path reference",
                                 Json{{"card_ref", identity(reference, 1)}, {"path", "prompts/greeter.yaml"}}};
       }},
      {"a sibling reference",
       [&](HydratedBundleFixture& bundle) {
         bundle.documents[agent_card]["spec"]["prompt"] = Json{{"sibling", bundle.ref(2)}};
       },
       {},
       [&](const fs::path&) {
         return VelkErrorOutcome{
             kInvalid, "hydrated Card contains a registration-only sibling reference",
             Json{{"owner", identity(reference, 1)}, {"card_ref", reference.ref(2)}, {"reference_form", "sibling"}}};
       }},
      {"a spec reference without uid",
       [&](HydratedBundleFixture& bundle) { bundle.documents[agent_card]["spec"]["prompt"].erase("uid"); },
       {},
       [&](const fs::path&) {
         Json prompt = reference.ref(2);
         prompt.erase("uid");
         return VelkErrorOutcome{kInvalid, "hydrated Card reference is missing its required UID",
                                 Json{{"card_ref", prompt}, {"owner", identity(reference, 1)}}};
       }},
      {"a spec reference to a card not in the bundle",
       [&](HydratedBundleFixture& bundle) {
         Json& manifest = bundle.documents["metadata.yaml"];
         manifest["cards"].erase(2);
         manifest["card_count"] = 3;
       },
       {},
       [&](const fs::path&) {
         return VelkErrorOutcome{kInvalid, "hydrated Card spec reference is absent from the graph",
                                 Json{{"card_ref", reference.ref(2)}, {"owner", identity(reference, 1)}}};
       }},
      {"relationships that are not the spec's",
       [&](HydratedBundleFixture& bundle) {
         for (const char* file : {"card.yaml", "relationships.yaml"}) {
           Json& document = bundle.documents[bundle.card_file(1, file)];
           Json& relationships = document.contains("relationships") ? document["relationships"] : document;
           relationships["outbound_refs"][0]["alias"] = "greeter";
         }
       },
       {},
       [&](const fs::path&) {
         return VelkErrorOutcome{kInvalid, "hydrated relationship projection does not match its resolved Card spec",
                                 Json{{"owner", identity(reference, 1)}}};
       }},
      {"a relationship alias of another card",
       [&](HydratedBundleFixture& bundle) {
         Json& service = bundle.documents[bundle.card_file(0, "card.yaml")];
         service["spec"]["components"][0]["alias"] = "greeter";
         service["relationships"]["outbound_refs"][0]["alias"] = "greeter";
         bundle.documents[bundle.card_file(0, "relationships.yaml")] = service["relationships"];
       },
       {},
       [&](const fs::path&) {
         return VelkErrorOutcome{
             kInvalid, "hydrated relationship alias does not resolve to its CardRef",
             Json{{"owner", identity(reference, 0)}, {"alias", "greeter"}, {"card_ref", reference.ref(1)}}};
       }},
      {"a root that is not among the cards",
       [&](HydratedBundleFixture& bundle) {
         bundle.documents["metadata.yaml"]["root"]["uid"] = "0190a6e1-7f4e-7c3a-9b2d-000000000099";
       },
       {},
       [&](const fs::path&) {
         Json root = reference.ref(0);
         root["uid"] = "0190a6e1-7f4e-7c3a-9b2d-000000000099";
         return VelkErrorOutcome{kInvalid, "hydrated bundle root is not present in its Card set", Json{{"root", root}}};
       }},
  });
}

TEST(HydratedBundleOpen, EveryCardIsReachableFromTheRootThroughOutboundRelationships) {
  ScratchDirectory directory;
  HydratedBundleFixture bundle({
      {.kind = "Service", .name = "shop", .links = {1}},
      {.kind = "Policy", .name = "rules", .aliases = {"rules"}},
      {.kind = "Policy", .name = "zeta"},
      {.kind = "Policy", .name = "alpha"},
  });
  // An inbound relationship does not make a card reachable.
  const Json inbound = Json::array({Json{{"ref", bundle.ref(0)}}});
  bundle.documents[bundle.card_file(3, "card.yaml")]["relationships"]["inbound_refs"] = inbound;
  bundle.documents[bundle.card_file(3, "relationships.yaml")]["inbound_refs"] = inbound;
  bundle.write(directory.path());
  EXPECT_EQ(
      open_outcome(directory.path()),
      (VelkErrorOutcome{kInvalid, "hydrated bundle contains Cards unreachable from its root",
                        Json{{"root", bundle.ref(0)}, {"unreachable", Json::array({bundle.key(3), bundle.key(2)})}}}));
}

TEST(HydratedBundleOpen, AgentsNeedTheirPromptCardInTheBundle) {
  const auto outcome_of = [](HydratedBundleFixture bundle, const std::function<void(HydratedBundleFixture&)>& change) {
    ScratchDirectory directory;
    change(bundle);
    bundle.write(directory.path());
    return open_outcome(directory.path());
  };
  // The Agent's prompt names the Policy card.
  HydratedBundleFixture not_a_prompt({
      {.kind = "Service", .name = "shop", .aliases = {"shop"}, .links = {1}},
      {.kind = "Agent", .name = "helper", .aliases = {"helper"}, .links = {2}},
      {.kind = "Policy", .name = "rules"},
  });
  EXPECT_EQ(outcome_of(not_a_prompt, [](HydratedBundleFixture&) {}),
            (VelkErrorOutcome{kInvalid, "Agent prompt target is missing or is not a Prompt Card",
                              Json{{"card_ref_key", not_a_prompt.key(1)}, {"card_ref", not_a_prompt.ref(2)}}}));
  // An inline prompt names no card.
  HydratedBundleFixture inline_prompt({
      {.kind = "Service", .name = "shop", .aliases = {"shop"}, .links = {1}},
      {.kind = "Agent", .name = "helper", .aliases = {"helper"}, .links = {2}},
      {.kind = "Prompt", .name = "greeter"},
  });
  EXPECT_EQ(
      outcome_of(inline_prompt,
                 [](HydratedBundleFixture& bundle) {
                   Json& card = bundle.documents[bundle.card_file(1, "card.yaml")];
                   card["spec"]["prompt"] = bundle.documents[bundle.card_file(2, "card.yaml")]["spec"];
                   card["relationships"]["outbound"] = Json::array();
                   card["relationships"]["outbound_refs"] = Json::array();
                   bundle.documents[bundle.card_file(1, "relationships.yaml")] = card["relationships"];
                   // The Prompt card is then reached by nothing: keep it out.
                   Json& manifest = bundle.documents["metadata.yaml"];
                   manifest["cards"].erase(2);
                   manifest["card_count"] = 2;
                 }),
      (VelkErrorOutcome{kInvalid, "Agent Prompt has no registered Prompt Card identity; re-register and rehydrate",
                        Json{{"card_ref_key", inline_prompt.key(1)}}}));
}

}  // namespace
}  // namespace velk::client::hydrated_bundle_open_test
