// What an opened state answers by alias and by key, and what it refuses.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "client/state/state_lookups.hpp"
#include "support/hydrated_bundle_fixture.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client::state_lookups_test {
namespace {

namespace fs = std::filesystem;
using velk::testing::HydratedBundleFixture;
using velk::testing::ScratchDirectory;
using velk::testing::VelkErrorOutcome;

constexpr const char* kInvalid = "VELK_SDK_400_INVALID_STATE_BUNDLE";

template <typename Call>
VelkErrorOutcome outcome(Call call) {
  return velk::testing::velk_error_outcome_of(call, "answered");
}

class StateLookups : public ::testing::Test {
 protected:
  StateLookups()
      : bundle_({
            {.kind = "Service", .name = "shop", .aliases = {"shop"}, .links = {1, 3}},
            {.kind = "Agent", .name = "helper", .aliases = {"zeta", "Helper", "alpha"}, .links = {2}},
            {.kind = "Prompt", .name = "greeter", .aliases = {"greeter"}},
            {.kind = "Policy", .name = "rules", .aliases = {"rules"}, .artifacts = {{"a.bin", "a"}, {"b.bin", "bb"}}},
        }) {
    bundle_.write(directory_.path());
    state_ = open_hydrated_bundle(directory_.path());
  }

  const HydratedStateIndex& index() const { return *state_.index; }

  ScratchDirectory directory_;
  HydratedBundleFixture bundle_;
  VelkState state_;
};

TEST_F(StateLookups, AliasesNameCards) {
  const ResolvedCard resolved = resolve_state_card(index(), "alpha");
  EXPECT_EQ(resolved.key, bundle_.key(1));
  EXPECT_EQ(fmt_card_ref(resolved.card_ref), bundle_.key(1));
  EXPECT_EQ(state_aliases_by_key(index(), bundle_.key(1)), (std::vector<std::string>{"Helper", "alpha", "zeta"}));
  EXPECT_EQ(state_card_envelope_by_key(index(), bundle_.key(3)).kind, spec::CardKind::Policy);

  const Json available = Json::array({"Helper", "alpha", "greeter", "rules", "shop", "zeta"});
  EXPECT_EQ(outcome([&] { state_alias_to_key(index(), "helper"); }),
            (VelkErrorOutcome{"VELK_SDK_404_UNKNOWN_ALIAS", "VelkState alias \"helper\" is not known",
                              Json{{"alias", "helper"}, {"available_aliases", available}}}));
  EXPECT_EQ(outcome([&] { resolve_state_card(index(), "a\"b\\"); }),
            (VelkErrorOutcome{"VELK_SDK_404_UNKNOWN_ALIAS", "VelkState alias \"a\\\"b\\\\\" is not known",
                              Json{{"alias", "a\"b\\"}, {"available_aliases", available}}}));
}

TEST_F(StateLookups, KeysThatNameNoCardAreReported) {
  const std::string key = "team/Policy/absent@1.0.0";
  EXPECT_EQ(
      outcome([&] { state_card_by_key(index(), key); }),
      (VelkErrorOutcome{kInvalid, "validated CardRef key points to a missing reference", Json{{"card_ref_key", key}}}));
  EXPECT_EQ(outcome([&] { state_card_envelope_by_key(index(), key); }).message,
            "validated CardRef key points to a missing Card");
  EXPECT_EQ(outcome([&] { state_aliases_by_key(index(), key); }).message,
            "validated CardRef key points to missing aliases");
  EXPECT_EQ(outcome([&] { state_artifacts_by_key(index(), key); }).message,
            "validated CardRef key points to missing artifacts");
  EXPECT_EQ(outcome([&] { state_artifact_dir_by_key(index(), key); }).message,
            "validated CardRef key points to a missing reference");
  // An alias whose key names no card.
  HydratedStateIndex broken = index();
  broken.alias_index["ghost"] = key;
  EXPECT_EQ(outcome([&] { resolve_state_card(broken, "ghost"); }),
            (VelkErrorOutcome{kInvalid, "validated alias points to a missing Card reference",
                              Json{{"alias", "ghost"}, {"card_ref_key", key}}}));
}

TEST_F(StateLookups, Artifacts) {
  EXPECT_TRUE(state_artifacts_by_key(index(), bundle_.key(0)).empty());
  EXPECT_EQ(state_artifact_dir_by_key(index(), bundle_.key(0)), nullptr);
  EXPECT_EQ(*state_artifact_dir_by_key(index(), bundle_.key(3)), directory_.path() / "cards/rules/artifacts");

  std::vector<HydratedArtifact> artifacts = state_artifacts_by_key(index(), bundle_.key(3));
  ArtifactCursor cursor(artifacts);
  EXPECT_EQ(next_artifact_descriptor(cursor),
            (ArtifactDescriptor{"a.bin", velk::testing::sha256_base64("a"), 1, "application/octet-stream"}));
  EXPECT_EQ(next_artifact_descriptor(cursor)->relative_path, "b.bin");
  EXPECT_EQ(next_artifact_descriptor(cursor), std::nullopt);

  artifacts[1].relative_path = "x/../y";
  ArtifactCursor stopping(artifacts);
  EXPECT_EQ(next_artifact_descriptor(stopping)->relative_path, "a.bin");
  EXPECT_EQ(outcome([&] { next_artifact_descriptor(stopping); }),
            (VelkErrorOutcome{"VELK_REGISTRY_400_UNRESOLVED_PATH_REF",
                              "artifact path must not contain parent traversal", Json::object()}));
}

TEST_F(StateLookups, AgentsComeWithTheirPrompt) {
  const AgentWithPrompt agent = state_agent_card(index(), "zeta");
  EXPECT_EQ(agent.agent.name, "helper");
  EXPECT_EQ(fmt_card_ref(agent.prompt_ref), bundle_.key(2));
  EXPECT_EQ(agent.prompt.name, "greeter");
  EXPECT_EQ(outcome([&] { state_agent_card(index(), "greeter"); }),
            (VelkErrorOutcome{"VELK_SDK_400_CARD_KIND_MISMATCH", "alias `greeter` is not a Agent Card",
                              Json{{"alias", "greeter"},
                                   {"expected_kind", "Agent"},
                                   {"actual_kind", "Prompt"},
                                   {"card_ref", bundle_.ref(2)}}}));
  EXPECT_EQ(outcome([&] { state_agent_prompt(index().typed_cards, bundle_.key(2)); }),
            (VelkErrorOutcome{kInvalid, "validated typed Card map is missing its exact CardRef entry",
                              Json{{"card_ref_key", bundle_.key(2)}, {"expected_kind", "Agent"}}}));
}

TEST_F(StateLookups, RunsAndUids) {
  EXPECT_EQ(outcome([&] { open_state_run(state_, "nobody"); }).code, "VELK_SDK_404_UNKNOWN_ALIAS");
  const StateRun first = open_state_run(state_, "rules");
  const StateRun second = open_state_run(state_, "rules");
  EXPECT_NE(first.run_id, second.run_id);
  EXPECT_EQ(first.run_id.size(), 36U);
  EXPECT_EQ(first.run_id[14], '7');
  EXPECT_EQ(first.state.index, state_.index);
  EXPECT_EQ(require_card_uid(first), std::make_pair(bundle_.ref(3)["uid"].get<std::string>(), first.run_id));
  spec::CardRef without_uid = first.card_ref;
  without_uid.uid.reset();
  Json written = bundle_.ref(3);
  written.erase("uid");
  EXPECT_EQ(outcome([&] { state_card_uid(without_uid); }),
            (VelkErrorOutcome{kInvalid, "a hydrated Card reference carries no UID", Json{{"card_ref", written}}}));
}

TEST_F(StateLookups, ThePlatformClientIsBuiltOnceAndKept) {
  ScratchDirectory home;
  fs::permissions(home.path(), fs::perms::owner_all);
  const EnvSource without_credential =
      EnvSource::fixed({{"VELK_CONFIG_HOME", home.path().string()}, {"VELK_SERVER_URL", "http://127.0.0.1:9"}});
  EXPECT_EQ(outcome([&] { state_platform_client(state_, without_credential); }).code, "VELK_CLIENT_401_NO_CREDENTIALS");
  EXPECT_EQ(state_.client->get(), std::nullopt);

  const EnvSource with_key = EnvSource::fixed({{"VELK_CONFIG_HOME", home.path().string()},
                                               {"VELK_SERVER_URL", "http://127.0.0.1:9"},
                                               {"VELK_API_KEY", "velk_ak_first"}});
  const VelkState copy = state_;
  std::vector<std::string> origins(4);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < origins.size(); ++i) {
    threads.emplace_back([&, i] { origins[i] = state_platform_client(copy, with_key).origin(); });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(origins, std::vector<std::string>(4, "http://127.0.0.1:9"));
  // Once kept, the configuration is not read again.
  EXPECT_EQ(state_platform_client(state_, without_credential).origin(), "http://127.0.0.1:9");
}

}  // namespace
}  // namespace velk::client::state_lookups_test
