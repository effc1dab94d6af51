#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "cards/envelope_readers.hpp"
#include "client/platform_call/json_call.hpp"
#include "client/registry/bundle_files.hpp"
#include "client/registry/bundle_writer.hpp"
#include "client/registry/registry_error.hpp"
#include "spec/kinds/governance_specs.hpp"
#include "support/oracle.hpp"
#include "support/platform_peer.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client {
namespace {

using testing::block;
using velk::testing::ScratchDirectory;
using velk::testing::velk_error_outcome_of;
using velk::testing::VelkErrorOutcome;

constexpr std::string_view kServiceUid = "01890a5d-ac96-774b-bcce-b302099a8101";
constexpr std::string_view kModelUid = "01890a5d-ac96-774b-bcce-b302099a8102";

// Every file under the root, by its path relative to the root, as PyYAML
// reads it (an object in the order of the document's keys).
Json bundle_as_read_by_pyyaml(const std::filesystem::path& root) {
  const std::string script = R"(
import json, os, sys, yaml
root = json.loads(open(sys.argv[1]).readline())
files = {}
for directory, _, names in os.walk(root):
    for name in names:
        path = os.path.join(directory, name)
        with open(path) as handle:
            files[os.path.relpath(path, root)] = yaml.safe_load(handle)
print(json.dumps(dict(sorted(files.items()))))
)";
  return Json::parse(velk::testing::run_python(script, {root.string()}).at(0));
}

cards::Card policy_card(std::string_view name, std::string_view uid, std::string_view extra_metadata,
                        std::string_view relationships) {
  return cards::read_card_envelope_json(
      R"({"apiVersion":"velk/v1","kind":"Policy","metadata":{"name":")" + std::string(name) +
      R"(","version":"1.0.0","space":"team","uid":")" + std::string(uid) + "\"" + std::string(extra_metadata) +
      R"(},"spec":{"description":"d"},"relationships":)" + std::string(relationships) + "}");
}

spec::CardRef exact_ref(std::string_view name, std::string_view uid) {
  spec::CardRef ref;
  ref.kind = spec::CardKind::Policy;
  ref.name = spec::CardName::parse(name);
  ref.version = spec::VersionBlock::parse("1.0.0");
  ref.space = spec::SpaceName::parse("team");
  ref.uid = spec::CardUid::parse(uid);
  return ref;
}

std::string ref_json(std::string_view name, std::string_view uid) {
  return R"({"kind":"Policy","name":")" + std::string(name) + R"(","version":"1.0.0","space":"team","uid":")" +
         std::string(uid) + R"("})";
}

// A service card relating to one model card under two aliases; the model
// card holds two artifacts.
HydrationGraph two_card_graph() {
  const std::string relationship_refs = R"({"outbound_refs":[{"ref":)" + ref_json("churn-model", kModelUid) +
                                        R"(,"alias":"zeta"},{"ref":)" + ref_json("churn-model", kModelUid) +
                                        R"(,"alias":"alpha"}]})";
  HydrationNode model{
      policy_card("churn-model", kModelUid, R"(,"labels":{"team":"ml"})", "{}"),
      exact_ref("churn-model", kModelUid),
      {"zeta", "alpha"},
      {{"data/train.parquet", "n4bQgYhMfWWaL+qgxVrQFaO/TxsrC4Is0V1sFbDwCgg=", 1, "application/x-parquet"},
       {"model.joblib", "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=", 0, std::nullopt}}};
  HydrationNode service{
      policy_card("svc", kServiceUid, "", relationship_refs), exact_ref("svc", kServiceUid), {"root"}, {}};
  HydrationGraph graph{exact_ref("svc", kServiceUid), {}};
  graph.nodes.push_back(std::move(model));
  graph.nodes.push_back(std::move(service));
  return graph;
}

class BundleWriterTest
    : public testing::PlatformPeerSuite<"card_registry+card_registry_downloads+card_registry_graph"> {
 protected:
  static VelkClient client() { return peer_->client({{"VELK_ACCESS_TOKEN", "ready-token"}}); }

  BundleCounts write(const HydrationGraph& graph, HydrationMode mode) {
    const VelkClient writer_client = client();
    std::shared_ptr<DownloadDisplay> display;
    if (mode == HydrationMode::Complete) display = DownloadDisplay::create();
    return block(write_hydrated_bundle(graph, staging_.path(), mode, writer_client, display));
  }

  ScratchDirectory staging_;
};

TEST_F(BundleWriterTest, MetadataBundleHoldsEveryDocumentInItsLayout) {
  const BundleCounts counts = write(two_card_graph(), HydrationMode::Metadata);
  EXPECT_EQ(counts.card_count, 2U);
  EXPECT_EQ(counts.artifact_count, 2U);
  EXPECT_EQ(counts.downloaded_artifact_count, 0U);

  const Json model_ref = Json::parse(ref_json("churn-model", kModelUid));
  const Json service_ref = Json::parse(ref_json("svc", kServiceUid));
  const Json model_artifacts = Json::parse(R"([
    {"relative_path":"data/train.parquet","sha256":"n4bQgYhMfWWaL+qgxVrQFaO/TxsrC4Is0V1sFbDwCgg=","size_bytes":1,
     "content_type":"application/x-parquet","local_path":null},
    {"relative_path":"model.joblib","sha256":"47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=","size_bytes":0,
     "content_type":null,"local_path":null}])");
  Json expected = Json::object();
  expected["aliases/alpha.yaml"] = {
      {"alias", "alpha"}, {"card_ref", model_ref}, {"card_path", "cards/alpha/card.yaml"}};
  expected["aliases/root.yaml"] = {{"alias", "root"}, {"card_ref", service_ref}, {"card_path", "cards/root/card.yaml"}};
  expected["aliases/zeta.yaml"] = {{"alias", "zeta"}, {"card_ref", model_ref}, {"card_path", "cards/alpha/card.yaml"}};
  expected["cards/alpha/artifacts.yaml"] = model_artifacts;
  expected["cards/alpha/card.yaml"] = Json::parse(
      R"({"apiVersion":"velk/v1","kind":"Policy","metadata":{
    "name":"churn-model","version":"1.0.0","space":"team","uid":")" +
      std::string(kModelUid) + R"(","labels":{"team":"ml"}},"spec":{"description":"d"},"relationships":{}})");
  expected["cards/alpha/relationships.yaml"] = Json::object();
  expected["cards/root/artifacts.yaml"] = Json::array();
  expected["cards/root/card.yaml"] = Json::parse(R"({"apiVersion":"velk/v1","kind":"Policy","metadata":{
    "name":"svc","version":"1.0.0","space":"team","uid":")" +
                                                 std::string(kServiceUid) +
                                                 R"("},"spec":{"description":"d"},"relationships":{"outbound_refs":[
    {"ref":)" + ref_json("churn-model", kModelUid) +
                                                 R"(,"alias":"zeta"},
    {"ref":)" + ref_json("churn-model", kModelUid) +
                                                 R"(,"alias":"alpha"}]}})");
  expected["cards/root/relationships.yaml"] = expected["cards/root/card.yaml"]["relationships"];
  Json manifest = Json::object();
  manifest["apiVersion"] = "velk/hydrated-bundle/v1";
  manifest["hydration"] = "metadata";
  manifest["root"] = service_ref;
  manifest["cards"] = Json::array();
  manifest["cards"].push_back({{"aliases", {"alpha", "zeta"}},
                               {"card_ref", model_ref},
                               {"card_path", "cards/alpha/card.yaml"},
                               {"relationships_path", "cards/alpha/relationships.yaml"},
                               {"artifact_inventory_path", "cards/alpha/artifacts.yaml"},
                               {"artifacts", model_artifacts}});
  manifest["cards"].push_back({{"aliases", {"root"}},
                               {"card_ref", service_ref},
                               {"card_path", "cards/root/card.yaml"},
                               {"relationships_path", "cards/root/relationships.yaml"},
                               {"artifact_inventory_path", "cards/root/artifacts.yaml"},
                               {"artifacts", Json::array()}});
  manifest["card_count"] = 2;
  manifest["artifact_count"] = 2;
  manifest["downloaded_artifact_count"] = 0;
  expected["metadata.yaml"] = manifest;

  const Json read = bundle_as_read_by_pyyaml(staging_.path());
  for (const auto& [path, value] : expected.items()) {
    // dump() compares the member order too.
    EXPECT_EQ(read.value(path, Json()).dump(), value.dump()) << path;
  }
  EXPECT_EQ(read.size(), expected.size()) << read.dump();
}

std::string file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The manifest as bytes, which readers of bundles written before hold:
// member order, null members and the quoting of texts that would read back
// as other scalars (in the alias documents too).
TEST_F(BundleWriterTest, ManifestAndAliasDocumentsKeepTheirBytes) {
  HydrationGraph graph = two_card_graph();
  graph.nodes[0].aliases = {"007", "true"};
  write(graph, HydrationMode::Metadata);
  EXPECT_EQ(file_bytes(staging_.path() / "metadata.yaml"), R"(apiVersion: velk/hydrated-bundle/v1
hydration: metadata
root:
  kind: Policy
  name: svc
  version: 1.0.0
  space: team
  uid: 01890a5d-ac96-774b-bcce-b302099a8101
cards:
- aliases:
  - '007'
  - 'true'
  card_ref:
    kind: Policy
    name: churn-model
    version: 1.0.0
    space: team
    uid: 01890a5d-ac96-774b-bcce-b302099a8102
  card_path: cards/007/card.yaml
  relationships_path: cards/007/relationships.yaml
  artifact_inventory_path: cards/007/artifacts.yaml
  artifacts:
  - relative_path: data/train.parquet
    sha256: n4bQgYhMfWWaL+qgxVrQFaO/TxsrC4Is0V1sFbDwCgg=
    size_bytes: 1
    content_type: application/x-parquet
    local_path: null
  - relative_path: model.joblib
    sha256: 47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=
    size_bytes: 0
    content_type: null
    local_path: null
- aliases:
  - root
  card_ref:
    kind: Policy
    name: svc
    version: 1.0.0
    space: team
    uid: 01890a5d-ac96-774b-bcce-b302099a8101
  card_path: cards/root/card.yaml
  relationships_path: cards/root/relationships.yaml
  artifact_inventory_path: cards/root/artifacts.yaml
  artifacts: []
card_count: 2
artifact_count: 2
downloaded_artifact_count: 0
)");
  // The member order of the alias documents is compared in the test above.
  const std::string alias_document = file_bytes(staging_.path() / "aliases/true.yaml");
  EXPECT_EQ(alias_document.substr(0, alias_document.find('\n') + 1), "alias: 'true'\n");
}

// The model card of two_card_graph() stored at the peer with two payloads,
// its inventory as the registry lists it.
std::vector<StoredArtifactEntry> store_model_payloads(const VelkClient& client) {
  const Json card = Json::parse(R"({"apiVersion":"velk/v1","kind":"Policy","metadata":{"name":"churn-model",
    "version":"1.0.0","space":"team","uid":")" +
                                std::string(kModelUid) + R"("},"spec":{"description":"d"}})");
  const Json payloads = Json::parse(R"([{"relative_path":"data/train.parquet","data":"rows of training data",
    "content_type":"application/x-parquet"},{"relative_path":"model.joblib","data":"weights"}])");
  const Json body = Json::object({{"cards", Json::array({Json::object({{"card", card}, {"payloads", payloads}})})}});
  block(send_json_value_request("POST", client, "/v1/cards/test/reset"));
  block(send_json_value_request("POST", client, "/v1/cards/test/graph", body.dump()));
  return block(list_card_artifacts(client, std::string(kModelUid))).artifacts;
}

TEST_F(BundleWriterTest, CompleteBundleHoldsVerifiedPayloadsAtTheirRecordedPaths) {
  HydrationGraph graph = two_card_graph();
  graph.nodes[0].artifacts = store_model_payloads(client());
  const BundleCounts counts = write(graph, HydrationMode::Complete);
  EXPECT_EQ(counts.artifact_count, 2U);
  EXPECT_EQ(counts.downloaded_artifact_count, 2U);

  // Each entry names its payload, whose digest and size hashlib finds equal
  // to the entry's.
  const std::string script = R"(
import base64, hashlib, json, os, sys, yaml
root = json.loads(open(sys.argv[1]).readline())
manifest = yaml.safe_load(open(os.path.join(root, "metadata.yaml")))
print(json.dumps([manifest["hydration"], manifest["downloaded_artifact_count"]]))
for card in manifest["cards"]:
    inventory = yaml.safe_load(open(os.path.join(root, card["artifact_inventory_path"])))
    assert inventory == card["artifacts"]
    for entry in inventory:
        data = open(os.path.join(root, entry["local_path"]), "rb").read()
        digest = base64.b64encode(hashlib.sha256(data).digest()).decode()
        print(json.dumps([entry["local_path"], entry["content_type"], digest == entry["sha256"],
                          len(data) == entry["size_bytes"], data.decode()]))
)";
  EXPECT_EQ(
      velk::testing::run_python(script, {staging_.path().string()}),
      (std::vector<std::string>{
          R"(["complete", 2])",
          R"(["cards/alpha/artifacts/data/train.parquet", "application/x-parquet", true, true, "rows of training data"])",
          R"(["cards/alpha/artifacts/model.joblib", null, true, true, "weights"])"}));
  EXPECT_FALSE(std::filesystem::exists(staging_.path() / "cards/root/artifacts"));
}

TEST_F(BundleWriterTest, CompleteModeRefusesPayloadsItCannotPlaceSafely) {
  const std::vector<StoredArtifactEntry> inventory = store_model_payloads(client());
  const Json model_ref = Json::object({{"card_ref", Json::parse(ref_json("churn-model", kModelUid))}});
  const VelkClient writer_client = client();

  HydrationGraph graph = two_card_graph();
  graph.nodes[0].artifacts = inventory;
  EXPECT_EQ(
      velk_error_outcome_of(
          [&] { block(write_hydrated_bundle(graph, staging_.path(), HydrationMode::Complete, writer_client, {})); },
          "ok"),
      (VelkErrorOutcome{"VELK_REGISTRY_400_INVALID_CARD_SPEC", "complete hydration is missing its download display",
                        model_ref}));

  const ScratchDirectory outside;
  std::filesystem::create_directories(staging_.path() / "cards/alpha");
  std::filesystem::create_directory_symlink(outside.path(), staging_.path() / "cards/alpha/artifacts");
  EXPECT_EQ(
      velk_error_outcome_of([&] { write(graph, HydrationMode::Complete); }, "ok"),
      (VelkErrorOutcome{"VELK_REGISTRY_400_INVALID_CARD_SPEC", "artifact path escaped hydration staging", model_ref}));
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));
  std::filesystem::remove(staging_.path() / "cards/alpha/artifacts");

  graph.nodes[0].ref.uid.reset();
  Json without_uid = model_ref;
  without_uid["card_ref"].erase("uid");
  EXPECT_EQ(velk_error_outcome_of([&] { write(graph, HydrationMode::Complete); }, "ok"),
            (VelkErrorOutcome{"VELK_REGISTRY_400_INVALID_CARD_SPEC", "artifact-bearing Card is missing its UID",
                              without_uid}));
}

TEST_F(BundleWriterTest, RefusesACardWithoutAliasAndAnUnconfinedArtifactPath) {
  HydrationGraph no_alias = two_card_graph();
  no_alias.nodes[1].aliases.clear();
  EXPECT_EQ(velk_error_outcome_of([&] { write(no_alias, HydrationMode::Metadata); }, "ok"),
            (VelkErrorOutcome{"VELK_REGISTRY_400_INVALID_CARD_SPEC", "hydrated Card has no bundle alias",
                              Json::object({{"card_ref", Json::parse(ref_json("svc", kServiceUid))}})}));

  for (const std::string bad_path : {"../escape.bin", "/etc/passwd", "a//b"}) {
    HydrationGraph unconfined = two_card_graph();
    unconfined.nodes[0].artifacts[1].relative_path = bad_path;
    EXPECT_EQ(
        velk_error_outcome_of([&] { write(unconfined, HydrationMode::Metadata); }, "ok"),
        (VelkErrorOutcome{"VELK_REGISTRY_400_INVALID_CARD_SPEC", "artifact path is not confined to the hydrated bundle",
                          Json::object({{"card_ref", Json::parse(ref_json("churn-model", kModelUid))}})}))
        << bad_path;
  }
  EXPECT_FALSE(std::filesystem::exists(staging_.path().parent_path() / "escape.bin"));
}

TEST_F(BundleWriterTest, ALinkInsideTheStagingDirectoryIsNeverFollowed) {
  const ScratchDirectory outside;
  std::filesystem::create_directories(staging_.path() / "cards");
  std::filesystem::create_directory_symlink(outside.path(), staging_.path() / "cards" / "alpha");
  EXPECT_EQ(velk_error_outcome_of([&] { write(two_card_graph(), HydrationMode::Metadata); }, "ok"),
            (VelkErrorOutcome{"VELK_REGISTRY_400_INVALID_CARD_SPEC", "hydrated path escaped bundle destination",
                              Json::object({{"path", (staging_.path() / "cards/alpha").string()},
                                            {"root", staging_.path().string()}})}));
  EXPECT_TRUE(std::filesystem::is_empty(outside.path()));

  // A link in place of a document is not written through either.
  std::filesystem::remove(staging_.path() / "cards" / "alpha");
  std::filesystem::create_directories(staging_.path() / "cards" / "alpha");
  const std::filesystem::path victim = outside.path() / "victim";
  std::filesystem::create_symlink(victim, staging_.path() / "cards/alpha/card.yaml");
  try {
    write(two_card_graph(), HydrationMode::Metadata);
    ADD_FAILURE() << "written through a link";
  } catch (const RegistryError& error) {
    EXPECT_EQ(std::string(error.what()),
              "local artifact processing failed: " + (staging_.path() / "cards/alpha/card.yaml").string() +
                  ": Too many levels of symbolic links (os error 40)");
  }
  EXPECT_FALSE(std::filesystem::exists(victim));
}

TEST_F(BundleWriterTest, ACardEnvelopeThatCannotBeWrittenEndsTheBundleNamingItsFile) {
  HydrationGraph graph = two_card_graph();
  spec::AuditSpec audit;
  audit.subject_refs = {spec::Ref{spec::PathRef{"bad\xc3"}}};
  graph.nodes[1].card.kind = spec::CardKind::Audit;
  graph.nodes[1].card.spec = audit;
  EXPECT_EQ(velk_error_outcome_of([&] { write(graph, HydrationMode::Metadata); }, "ok"),
            (VelkErrorOutcome{"VELK_SPEC_500_INTERNAL", "failed to serialize hydrated bundle YAML",
                              Json::object({{"path", (staging_.path() / "cards/root/card.yaml").string()},
                                            {"error", "path contains invalid UTF-8 characters"}})}));
  EXPECT_FALSE(std::filesystem::exists(staging_.path() / "cards/root/card.yaml"));
}

TEST(BundleFilesTest, DocumentFailuresNameTheirPath) {
  const ScratchDirectory root;
  EXPECT_EQ(velk_error_outcome_of([&] { write_bundle_yaml("", "card.yaml", Json::object()); }, "ok"),
            (VelkErrorOutcome{"VELK_SPEC_500_INTERNAL", "hydration output path has no parent",
                              Json::object({{"path", "card.yaml"}})}));
  const std::filesystem::path file = root.path() / "cards/x/card.yaml";
  const VelkErrorOutcome not_utf8 = velk_error_outcome_of(
      [&] {
        write_bundle_yaml(root.path(), file, Json::object({{"name", "bad\xff"}}));
      },
      "ok");
  EXPECT_EQ(not_utf8.code, "VELK_SPEC_500_INTERNAL");
  EXPECT_EQ(not_utf8.message, "failed to serialize hydrated bundle YAML");
  EXPECT_EQ(not_utf8.details["path"], file.string());
  EXPECT_FALSE(not_utf8.details["error"].get<std::string>().empty());
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace velk::client
