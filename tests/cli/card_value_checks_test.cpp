#include "cli/card_value_checks.hpp"

#include "command_line_support.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace velk::cli {
namespace {

// What a check gives: "ok" or the refusal's user message.
std::string check_outcome(const std::function<void()>& check) {
  try {
    check();
    return "ok";
  } catch (const CliError& error) {
    return error.message();
  }
}

struct CheckCase {
  std::string input;
  std::string outcome;
};

TEST(CardValueChecks, KindsAreMatchedExactly) {
  const std::vector<CheckCase> cases = {
      {"Model", "ok"},
      {"External", "ok"},
      {"model", R"(invalid kind "model": a known Velk Card kind such as Model, Prompt, or Agent)"},
      {"MODEL", R"(invalid kind "MODEL": a known Velk Card kind such as Model, Prompt, or Agent)"},
      {"", R"(invalid kind "": a known Velk Card kind such as Model, Prompt, or Agent)"},
  };
  for (const CheckCase& c : cases) {
    EXPECT_EQ(check_outcome([&] { parse_card_kind_argument(c.input); }), c.outcome) << c.input;
  }
}

TEST(CardValueChecks, StatusesIgnoreAsciiCaseAndKeepTheTypedText) {
  EXPECT_EQ(parse_card_status_argument("Active"), spec::CardLifecycleStatus::Active);
  EXPECT_EQ(parse_card_status_argument("ACTIVE"), spec::CardLifecycleStatus::Active);
  EXPECT_EQ(parse_card_status_argument("deleted"), spec::CardLifecycleStatus::Deleted);
  const std::string expected = ": pending, active, deprecated, failed, expired, or deleted";
  EXPECT_EQ(check_outcome([] {
              parse_card_status_argument(
                  "\xC3\x84"
                  "ctive");
            }),
            "invalid status \"\xC3\x84"
            "ctive\"" +
                expected);
  EXPECT_EQ(check_outcome([] { parse_card_status_argument("archived"); }), "invalid status \"archived\"" + expected);
}

TEST(CardValueChecks, SpacesAndNamesFollowTheIdentifierRule) {
  const std::string rule = ": a valid Card space: identifier must match [a-z][a-z0-9_-]{2,63}";
  const std::vector<CheckCase> cases = {
      {"abc", "ok"},
      {"a_b-c9", "ok"},
      {"a" + std::string(63, 'b'), "ok"},
      {"ab", "invalid space \"ab\"" + rule},
      {"a" + std::string(64, 'b'), "invalid space \"a" + std::string(64, 'b') + "\"" + rule},
      {"1abc", "invalid space \"1abc\"" + rule},
      {"Abc", "invalid space \"Abc\"" + rule},
      {"a.b", "invalid space \"a.b\"" + rule},
      {"a b", "invalid space \"a b\"" + rule},
  };
  for (const CheckCase& c : cases) {
    EXPECT_EQ(check_outcome([&] { check_selector_space(c.input); }), c.outcome) << c.input;
  }
  EXPECT_EQ(check_outcome([] { check_selector_name("x"); }),
            "invalid name \"x\": a valid Card name: identifier must match [a-z][a-z0-9_-]{2,63}");
}

constexpr const char* kUidV7 = "0190a1b2-c3d4-7e5f-8a9b-0c1d2e3f4a5b";
constexpr const char* kUidV4 = "0190a1b2-c3d4-4e5f-8a9b-0c1d2e3f4a5b";

TEST(CardValueChecks, SelectorsAndTheOrderOfTheirRefusals) {
  struct SelectorCase {
    const char* name;
    SelectorArgs options;
    bool require_exact;
    std::string outcome;
  };
  const std::vector<SelectorCase> cases = {
      {"named get", {"Model", "s1x", "m1x", std::nullopt, std::nullopt}, false, "ok"},
      {"named get with version", {"Model", "s1x", "m1x", "1.2.0", std::nullopt}, false, "ok"},
      {"partial version",
       {"Model", "s1x", "m1x", "1.2", std::nullopt},
       false,
       "invalid version \"1.2\": invalid semantic version: "},
      {"empty version", {"Model", "s1x", "m1x", "", std::nullopt}, false, "invalid version \"\": empty version string"},
      {"delete without version",
       {"Model", "s1x", "m1x", std::nullopt, std::nullopt},
       true,
       "delete requires --uid or an explicit --version; named selectors never default to latest"},
      {"delete without kind or version",
       {std::nullopt, "s1x", "m1x", std::nullopt, std::nullopt},
       true,
       "delete requires --uid or an explicit --version; named selectors never default to latest"},
      {"delete by uid", {"Model", std::nullopt, std::nullopt, std::nullopt, kUidV7}, true, "ok"},
      {"no options", {}, false, "invalid kind \"<missing>\": required"},
      {"no space",
       {"Model", std::nullopt, "m1x", std::nullopt, std::nullopt},
       false,
       "invalid space \"<missing>\": required for a named selector"},
      {"no name",
       {"Model", "s1x", std::nullopt, std::nullopt, std::nullopt},
       false,
       "invalid name \"<missing>\": required for a named selector"},
      {"uid without kind",
       {std::nullopt, std::nullopt, std::nullopt, std::nullopt, kUidV7},
       false,
       "invalid kind \"<missing>\": required with --uid"},
      {"uid of version 4",
       {"Model", std::nullopt, std::nullopt, std::nullopt, kUidV4},
       false,
       std::string("invalid uid \"") + kUidV4 + "\": a valid UUIDv7 Card UID: identifier must be a UUIDv7"},
      {"uid with a bad space",
       {"Model", "Bad", std::nullopt, std::nullopt, kUidV7},
       false,
       "invalid space \"Bad\": a valid Card space: identifier must match [a-z][a-z0-9_-]{2,63}"},
      {"bad kind before bad version",
       {"model", "s1x", "m1x", "x", std::nullopt},
       false,
       "invalid kind \"model\": a known Velk Card kind such as Model, Prompt, or Agent"},
      {"bad version before missing space",
       {"Model", std::nullopt, std::nullopt, "", std::nullopt},
       false,
       "invalid version \"\": empty version string"},
  };
  for (const SelectorCase& c : cases) {
    const std::string outcome = check_outcome([&] { card_selector_from_args(c.options, c.require_exact); });
    EXPECT_EQ(outcome.substr(0, c.outcome.size()), c.outcome) << c.name << ": " << outcome;
  }
  const spec::CardSelector by_name = card_selector_from_args({"Model", "s1x", "m1x", "1.2.0", std::nullopt}, false);
  EXPECT_EQ(by_name, spec::CardSelector(spec::CardSelectorByName{spec::CardKind::Model, "s1x", "m1x", "1.2.0"}));
  const spec::CardSelector by_uid = card_selector_from_args({"Agent", std::nullopt, "m1x", std::nullopt, kUidV7}, true);
  EXPECT_EQ(by_uid, spec::CardSelector(
                        spec::CardSelectorByUid{spec::CardKind::Agent, kUidV7, std::nullopt, "m1x", std::nullopt}));
}

TEST(CardValueChecks, CardVerbsCheckTheirValuesInTheirBodysOrder) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"get", "--kind", "Model", "--space", "s1x", "--name", "m1x"},
       R"(invalid output-dir "<missing>": required for hydrated get output)"},
      {{"get", "--kind", "model", "--space", "s1x", "--name", "m1x"},
       R"(invalid kind "model": a known Velk Card kind such as Model, Prompt, or Agent)"},
      {{"load"}, R"(invalid kind "<missing>": required)"},
      {{"delete", "--kind", "Model", "--space", "s1x", "--name", "m1x"},
       "delete requires --uid or an explicit --version; named selectors never default to latest"},
      {{"latest", "--kind", "Model", "--space", "s1x", "--name", "Bad"},
       "invalid name \"Bad\": a valid Card name: identifier must match [a-z][a-z0-9_-]{2,63}"},
      {{"list", "--limit", "0", "--kind", "model"}, R"(invalid limit "0": a positive integer)"},
      {{"list", "--limit", "-5"}, R"(invalid limit "-5": a positive integer)"},
      {{"list", "--status", "ACTIVE", "--kind", "Model"}, "ok"},
      {{"list", "--status", "archived"},
       R"(invalid status "archived": pending, active, deprecated, failed, expired, or deleted)"},
      {{"list", "--filter", "labels.team ="}, "invalid filter \"labels.team =\": [VELK_"},
      {{"get", "--kind", "Model", "--space", "s1x", "--name", "m1x", "--output-dir", "out"}, "ok"},
  };
  for (const auto& [words, expected] : cases) {
    auto parsed = testing::parse_velk(words);
    ASSERT_TRUE(std::holds_alternative<Commands>(parsed)) << testing::joined_words(words);
    const std::string outcome = check_outcome([&] { check_card_verb_values(std::get<Commands>(parsed)); });
    EXPECT_EQ(outcome.substr(0, expected.size()), expected) << testing::joined_words(words) << ": " << outcome;
  }
}

}  // namespace
}  // namespace velk::cli
