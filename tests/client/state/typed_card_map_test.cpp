// The typed cards of a state: built once from copies of the validated
// envelopes, in key order, every Agent's prompt checked afterwards.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cards/envelope_readers.hpp"
#include "client/state/hydrated_card_identity.hpp"
#include "client/state/typed_card_map.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::client::typed_card_map_test {
namespace {

using velk::testing::VelkErrorOutcome;

constexpr const char* kPromptSpec =
    R"({"provider":"openai","model":"gpt-4o","messages":[{"role":"user","content":"Hi"}]})";

std::string uid(int n) { return "0190a6e1-7f4e-7c3a-9b2d-00000000000" + std::to_string(n); }

std::string ref_json(std::string_view kind, std::string_view name, int n) {
  return R"({"kind":")" + std::string(kind) + R"(","name":")" + std::string(name) +
         R"(","version":"1.0.0","space":"team","uid":")" + uid(n) + R"("})";
}

cards::Card card(std::string_view kind, std::string_view name, int n, const std::string& spec,
                 std::string_view version = "1.0.0", bool with_uid = true) {
  std::string metadata = R"({"name":")" + std::string(name) + R"(","version":")" + std::string(version) +
                         R"(","space":"team")" + (with_uid ? R"(,"uid":")" + uid(n) + "\"" : std::string()) + "}";
  return cards::read_card_envelope_json(R"({"kind":")" + std::string(kind) + R"(","metadata":)" + metadata +
                                        R"(,"spec":)" + spec + "}");
}

std::string agent_spec(const std::string& prompt_ref) {
  return R"({"prompt":)" + prompt_ref + R"(,"execution_route":{"kind":"native"}})";
}

// Envelopes by their keys.
std::map<std::string, cards::Card> envelopes(std::vector<cards::Card> list) {
  std::map<std::string, cards::Card> map;
  for (cards::Card& envelope : list) {
    const Json identity = card_identity_json(envelope);
    std::string key = identity["space"].get<std::string>() + "/" + identity["kind"].get<std::string>() + "/" +
                      identity["name"].get<std::string>() + "@" + identity["version"].get<std::string>();
    if (!identity["uid"].is_null()) key += "#" + identity["uid"].get<std::string>();
    map.emplace(std::move(key), std::move(envelope));
  }
  return map;
}

VelkErrorOutcome outcome(const std::map<std::string, cards::Card>& map) {
  return velk::testing::velk_error_outcome_of([&] { build_typed_card_map(map); }, "built");
}

TEST(TypedCardMap, FilesTheFourKindsOnly) {
  const TypedCardMap none = build_typed_card_map({});
  EXPECT_TRUE(none.agents.empty() && none.prompts.empty() && none.models.empty() && none.data.empty());

  const auto map = envelopes({card("Service", "shop", 1, "{}"), card("Policy", "rules", 2, "{}"),
                              card("Prompt", "greeter", 3, kPromptSpec),
                              card("Agent", "helper", 4, agent_spec(ref_json("Prompt", "greeter", 3)))});
  const TypedCardMap typed = build_typed_card_map(map);
  EXPECT_EQ(typed.prompts.begin()->first, "team/Prompt/greeter@1.0.0#" + uid(3));
  EXPECT_EQ(typed.agents.begin()->first, "team/Agent/helper@1.0.0#" + uid(4));
  EXPECT_EQ(typed.agents.size() + typed.prompts.size() + typed.models.size() + typed.data.size(), 2U);
}

TEST(TypedCardMap, TheSmallestKeyFailsFirstAndConversionsComeBeforeAgentChecks) {
  // The Agent's key sorts before the Prompt's: its failure is the one seen.
  const auto both_fail = envelopes({card("Prompt", "greeter", 3, kPromptSpec, "1.0.0", false),
                                    card("Agent", "helper", 4, agent_spec(ref_json("Prompt", "nothing", 5)), "1.0")});
  const auto copy = both_fail;
  const std::string agent_reason = "[VELK_AGENT_422_VALIDATION] Agent Card envelope missing resolved version pin";
  EXPECT_EQ(
      outcome(both_fail),
      (VelkErrorOutcome{
          "VELK_SDK_400_INVALID_STATE_BUNDLE", "failed to construct typed Agent Card from validated bundle envelope",
          Json{{"card_ref",
                {{"kind", "Agent"}, {"name", "helper"}, {"version", "1.0"}, {"space", "team"}, {"uid", uid(4)}}},
               {"kind", "Agent"},
               {"reason", agent_reason}}}));
  // The envelopes are left as they were.
  ASSERT_EQ(both_fail.size(), copy.size());
  for (const auto& [key, envelope] : both_fail)
    EXPECT_EQ(card_identity_json(envelope), card_identity_json(copy.at(key)));

  // A Prompt that cannot be converted is reported before the Agent that
  // names it is checked.
  const auto prompt_fails = envelopes({card("Prompt", "greeter", 3, kPromptSpec, "1.0.0", false),
                                       card("Agent", "helper", 4, agent_spec(ref_json("Prompt", "greeter", 3)))});
  const VelkErrorOutcome failed = outcome(prompt_fails);
  EXPECT_EQ(failed.message, "failed to construct typed Prompt Card from validated bundle envelope");
  EXPECT_EQ(failed.details.at("kind"), "Prompt");
  EXPECT_EQ(failed.details.at("card_ref").at("uid"), nullptr);
}

TEST(TypedCardMap, AgentPromptsMatchByTheWholeKey) {
  // Same space, kind, name and version, another uid.
  const auto other_uid = envelopes({card("Prompt", "greeter", 3, kPromptSpec),
                                    card("Agent", "helper", 4, agent_spec(ref_json("Prompt", "greeter", 6))),
                                    card("Agent", "later", 7, agent_spec(ref_json("Prompt", "greeter", 8)))});
  EXPECT_EQ(outcome(other_uid), (VelkErrorOutcome{"VELK_SDK_400_INVALID_STATE_BUNDLE",
                                                  "Agent prompt target is missing or is not a Prompt Card",
                                                  Json{{"card_ref_key", "team/Agent/helper@1.0.0#" + uid(4)},
                                                       {"card_ref", Json::parse(ref_json("Prompt", "greeter", 6))}}}));
}

}  // namespace
}  // namespace velk::client::typed_card_map_test
