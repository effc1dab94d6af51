#include "loader/submission_order.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "card_fixtures.hpp"
#include "loader/workspace_loader.hpp"
#include "support/scoped_env.hpp"
#include "support/scratch_directory.hpp"

namespace velk::loader {
namespace {

namespace stdfs = std::filesystem;
using fixtures::data_card;
using fixtures::diagnostic_lines;
using fixtures::model_card;
using fixtures::policy_card;
using fixtures::sibling_yaml;
using testing::ScopedEnv;
using testing::ScratchDirectory;
using Lines = std::vector<std::string>;

std::string service_card(const std::string& name, const std::vector<std::string>& component_refs) {
  std::string text =
      "kind: Service\nmetadata: {name: " + name + ", version: '1.0.0', space: team}\nspec:\n  components:";
  text += component_refs.empty() ? " []\n" : "\n";
  for (std::size_t i = 0; i < component_refs.size(); ++i) {
    text += "    - {alias: part" + std::to_string(i) + ", ref: " + component_refs[i] + "}\n";
  }
  return text;
}

class SubmissionOrder : public ::testing::Test {
 protected:
  ScratchDirectory dir_;
  ScopedEnv home_{"HOME", std::nullopt};
  void SetUp() override { dir_.make_dir(".git"); }

  // "<name>@<version>" of each card in submission order.
  Lines order_of(const stdfs::path& entry) {
    Lines names;
    try {
      for (const WorkspaceEntry& entry_card : load_card_workspace(entry, 1).entries) {
        const cards::Metadata& metadata = entry_card.submission.metadata;
        names.push_back(metadata.name.text() + "@" + metadata.version->text);
      }
    } catch (const LoaderFailure& failure) {
      for (const std::string& line : diagnostic_lines(failure.diagnostics())) names.push_back("! " + line);
    }
    return names;
  }

  LoaderDiagnostics failure_of(const stdfs::path& entry) {
    try {
      load_card_workspace(entry, 1);
    } catch (const LoaderFailure& failure) {
      return failure.diagnostics();
    }
    ADD_FAILURE() << "the load succeeded";
    return {};
  }
};

TEST_F(SubmissionOrder, ReferencedCardsFirstReadyCardsByIdentityTheRootLast) {
  dir_.write("one/rules.yml", policy_card("rules"));
  EXPECT_EQ(order_of(dir_.path() / "one"), Lines{"rules@1.0.0"});

  dir_.write("svc/service.yml", service_card("scoring", {"model.yml", "data.yml"}));
  dir_.write("svc/model.yml", model_card("churn"));
  dir_.write("svc/data.yml", data_card("rows"));
  EXPECT_EQ(order_of(dir_.path() / "svc"), (Lines{"rows@1.0.0", "churn@1.0.0", "scoring@1.0.0"}));

  dir_.write("names/model.yml", model_card("churn", {"b.yml", "a.yml"}));
  dir_.write("names/b.yml", data_card("bravo"));
  dir_.write("names/a.yml", data_card("alpha"));
  EXPECT_EQ(order_of(dir_.path() / "names"), (Lines{"alpha@1.0.0", "bravo@1.0.0", "churn@1.0.0"}));

  dir_.write("versions/model.yml", model_card("churn", {"nine.yml", "ten.yml"}));
  dir_.write("versions/nine.yml", data_card("rows", "9.0.0"));
  dir_.write("versions/ten.yml", data_card("rows", "10.0.0"));
  EXPECT_EQ(order_of(dir_.path() / "versions"), (Lines{"rows@10.0.0", "rows@9.0.0", "churn@1.0.0"}));

  // Of two unrelated cards, the Service is the root.
  dir_.write("pair/service.yml", service_card("scoring", {}));
  dir_.write("pair/data.yml", data_card("rows"));
  EXPECT_EQ(order_of(dir_.path() / "pair"), (Lines{"rows@1.0.0", "scoring@1.0.0"}));

  // Sibling references written as such order the cards too.
  dir_.write("sibling/model.yml", model_card("churn", {sibling_yaml("Data", "rows")}));
  dir_.write("sibling/data.yml", data_card("rows"));
  EXPECT_EQ(order_of(dir_.path() / "sibling"), (Lines{"rows@1.0.0", "churn@1.0.0"}));
}

TEST_F(SubmissionOrder, TwoRootsWithoutAServiceFail) {
  dir_.write("a.yml", data_card("alpha"));
  dir_.write("b.yml", data_card("bravo"));
  const LoaderDiagnostics diagnostics = failure_of(dir_.path());
  ASSERT_EQ(diagnostics.size(), 1U);
  EXPECT_EQ(diagnostics[0].code, "VELK_LOADER_400_INVALID_ENVELOPE");
  EXPECT_EQ(diagnostics[0].path, "<loader>");
  ASSERT_TRUE(diagnostics[0].details);
  const std::string text = diagnostics[0].details->at("graph_error").get<std::string>();
  EXPECT_EQ(text.rfind("multiple roots detected: [", 0), 0U) << text;
  EXPECT_EQ(diagnostics[0].message, "[VELK_LOADER_400_INVALID_ENVELOPE] " + text);
}

TEST_F(SubmissionOrder, ACycleNamesItsCardsInIdentityOrderAndTheFirstOnesFile) {
  dir_.write("x-model.yml", model_card("churn", {"y-data.yml"}));
  dir_.write("y-data.yml", data_card("rows", "1.0.0", "team", {"x-model.yml"}));
  const LoaderDiagnostics diagnostics = failure_of(dir_.path());
  ASSERT_EQ(diagnostics.size(), 1U);
  EXPECT_EQ(diagnostics[0].code, "VELK_REGISTRY_400_DEPENDENCY_CYCLE");
  EXPECT_EQ(diagnostics[0].path, dir_.path() / "y-data.yml");
  const Json participants = diagnostics[0].details->at("participants");
  EXPECT_EQ(participants, Json::parse(R"([
      {"kind": "Data", "name": "rows", "version": "1.0.0", "space": "team"},
      {"kind": "Model", "name": "churn", "version": "1.0.0", "space": "team"}])"));
}

TEST_F(SubmissionOrder, ServiceCompositionAndBindingsAreChecked) {
  dir_.write("comp/service.yml", service_card("scoring", {"trigger.yml"}));
  dir_.write("comp/trigger.yml",
             "kind: Trigger\nmetadata: {name: nightly, version: '1.0.0'}\nspec: {kind: observations_ready}\n");
  const LoaderDiagnostics component = failure_of(dir_.path() / "comp");
  ASSERT_EQ(component.size(), 1U);
  EXPECT_EQ(component[0].code, "VELK_SPEC_400_INVALID_SERVICE_COMPONENT_KIND");
  EXPECT_EQ(component[0].path, dir_.path() / "comp/service.yml");
  EXPECT_EQ(component[0].details->at("field"), "spec.components[0].ref");

  // A binding whose verifier is no Verifier: reported on the card itself.
  dir_.write("bind/service.yml",
             "kind: Service\nmetadata: {name: scoring, version: '1.0.0'}\n"
             "spec:\n  verified_by: [{verifier: model.yml}]\n  components: [{alias: m, ref: model.yml}]\n");
  dir_.write("bind/model.yml", model_card("churn"));
  const Lines bound = diagnostic_lines(failure_of(dir_.path() / "bind"));
  ASSERT_EQ(bound.size(), 1U);
  EXPECT_EQ(bound[0].rfind("VELK_SPEC_400_INVALID_VERIFIER_REF_KIND | spec.verified_by[0].verifier ", 0), 0U)
      << bound[0];
}

TEST_F(SubmissionOrder, DriftVerifiersAreChecked) {
  const std::string verifier =
      "kind: Verifier\nmetadata: {name: drift-watch, version: '1.0.0'}\n"
      "spec:\n  implementation:\n    kind: drift\n    spec:\n      method: Psi\n"
      "      signal: {kind: Metric, name: latency}\n      condition: {kind: Above, limit: 1.0}\n";
  dir_.write("drift.yml", verifier);
  const LoaderDiagnostics diagnostics = failure_of(dir_.path() / "drift.yml");
  ASSERT_EQ(diagnostics.size(), 1U);
  EXPECT_EQ(diagnostics[0].code, "VELK_DRIFT_400_SIGNAL_METHOD_MISMATCH");
  EXPECT_EQ(diagnostics[0].message,
            "[VELK_DRIFT_400_SIGNAL_METHOD_MISMATCH] signal Metric is not compatible with method Psi");
  EXPECT_EQ(diagnostics[0].details, Json({{"signal", "Metric"}, {"method", "Psi"}}));
  EXPECT_EQ(diagnostics[0].path, dir_.path() / "drift.yml");
}

TEST(SubmissionOrderDiagnostics, AGraphFailureNamesTheFileOfTheCardItIsAbout) {
  std::vector<WorkspaceEntry> cards(2);
  cards[0].path = "/w/a.yml";
  cards[1].path = "/w/b.yml";
  const auto ref = [](const std::string& name) {
    spec::CardRef card;
    card.kind = spec::CardKind::Verifier;
    card.name = spec::CardName::parse(name);
    card.version = spec::VersionBlock::parse("1.0.0");
    card.space = spec::SpaceName::parse("team");
    return card;
  };
  const std::vector<spec::CardRef> nodes = {ref("one"), ref("two")};
  const spec::GraphError unbound = spec::GraphError::unbound_verifier_peer(ref("one"), ref("two"));
  EXPECT_EQ(graph_error_diagnostic(unbound, cards, &nodes).path, "/w/b.yml");
  EXPECT_EQ(graph_error_diagnostic(unbound, cards, nullptr).path, "<loader>");
  const LoaderDiagnostic empty = graph_error_diagnostic(spec::GraphError::empty_submission_set(), {}, &nodes);
  EXPECT_EQ(empty.path, "<loader>");
  EXPECT_EQ(empty.details, Json({{"graph_error", "empty submission set"}}));
}

}  // namespace
}  // namespace velk::loader
