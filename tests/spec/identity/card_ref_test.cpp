#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spec/identity/card_ref.hpp"

namespace velk::spec {
namespace {

constexpr auto kPretty = text::DebugStyle::kPretty;
const std::string kRefUid = "01890a5d-ac96-774b-bcce-b302099a8057";

CardRef make_ref(CardKind kind, const char* space, const char* name, const char* version) {
  return CardRef{kind, CardName::parse(name), VersionBlock::parse(version),
                 space ? std::optional(SpaceName::parse(space)) : std::nullopt, std::nullopt};
}

std::string parse_failure(const std::string& text) {
  try {
    parse_card_ref(text);
  } catch (const CardRefParseError& error) {
    return error.what();
  }
  return "<accepted>";
}

TEST(CardKindNames, RoundTripInOrder) {
  const char* names[] = {"Data", "Model", "Experiment", "Prompt",  "Agent",    "Verifier", "Service", "Policy",
                         "Mcp",  "Audit", "Artifact",   "Trigger", "Operator", "Source",   "External"};
  ASSERT_EQ(std::size(names), kAllCardKinds.size());
  for (std::size_t i = 0; i < kAllCardKinds.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(kAllCardKinds[i]), i);
    EXPECT_EQ(card_kind_name(kAllCardKinds[i]), names[i]);
    EXPECT_EQ(card_kind_from_name(names[i]), kAllCardKinds[i]);
  }
  EXPECT_FALSE(card_kind_from_name("model"));
  EXPECT_FALSE(card_kind_from_name(""));
}

TEST(CardRefText, WritesAndReadsBack) {
  CardRef ref = make_ref(CardKind::Model, "team-a", "churn", "1.2.0");
  EXPECT_EQ(fmt_card_ref(ref), "team-a/Model/churn@1.2.0");
  EXPECT_EQ(parse_card_ref("team-a/Model/churn@1.2.0"), ref);

  ref.uid = CardUid::parse(kRefUid);
  EXPECT_EQ(fmt_card_ref(ref), "team-a/Model/churn@1.2.0#" + kRefUid);
  EXPECT_EQ(parse_card_ref(fmt_card_ref(ref)), ref);

  // The uid is kept as written, in any of its forms.
  const std::string braced = "{01890A5D-AC96-774B-BCCE-B302099A8057}";
  EXPECT_EQ(parse_card_ref("team-a/Model/churn@1.2.0#" + braced).uid->text(), braced);

  // Pre-release and build parts stay in the version text.
  const CardRef pre = parse_card_ref("space/External/churn@1.0.0-rc.1+b.2");
  EXPECT_EQ(pre.kind, CardKind::External);
  EXPECT_EQ(pre.version.text(), "1.0.0-rc.1+b.2");

  const CardRef no_space = make_ref(CardKind::Agent, nullptr, "churn", "1.0.0");
  EXPECT_EQ(fmt_card_ref(no_space), "<missing-space>/Agent/churn@1.0.0");
  EXPECT_EQ(parse_failure(fmt_card_ref(no_space)), "invalid space: identifier must match [a-z][a-z0-9_-]{2,63}");
}

TEST(CardRefParse, ReportsTheFirstFailedStep) {
  const std::string token = "identifier must match [a-z][a-z0-9_-]{2,63}";
  const std::pair<std::string, std::string> cases[] = {
      // The uid step comes first.
      {"nothing useful#nope", "invalid uid: identifier must be a UUIDv7"},
      {"team-a/Model/churn@1.0.0#", "invalid uid: identifier must be a UUIDv7"},
      {"team-a/Model/churn@1.0.0#01890a5d-ac96-474b-bcce-b302099a8057", "invalid uid: identifier must be a UUIDv7"},
      {"team-a/Model/churn@1.0.0#" + kRefUid + "#x", "invalid uid: identifier must be a UUIDv7"},
      // Then the "@".
      {"nothing useful", "card ref is missing @version"},
      {"", "card ref is missing @version"},
      {"BAD/x/y#" + kRefUid, "card ref is missing @version"},
      // Then the space, even when the "/" is missing too.
      {"ab/Model/churn@1.0.0", "invalid space: " + token},
      {"@1.0.0", "invalid space: " + token},
      {"/Model/churn@1.0.0", "invalid space: " + token},
      {"Team/Model/churn@bad", "invalid space: " + token},
      {"team-a@1.0.0", "card ref is missing kind"},
      {"team-a@", "card ref is missing kind"},
      {"team-a/model/churn@1.0.0", "unknown card kind: model"},
      {"team-a//churn@1.0.0", "unknown card kind: "},
      {"team-a/Nope@bad", "unknown card kind: Nope"},
      {"team-a/Model@1.0.0", "card ref is missing name"},
      {"team-a/Model/@1.0.0", "invalid name: " + token},
      {"team-a/Model/ch@1.0.0", "invalid name: " + token},
      {"team-a/Model/ch@urn@1.0.0", "invalid name: " + token},
      {"team-a/Model/Churn/x@1.0.0", "invalid name: " + token},
      {"team-a/Model/churn/@1.0.0", "card ref must be space/kind/name@version[#uid]"},
      {"team-a/Model/churn/extra@bad", "card ref must be space/kind/name@version[#uid]"},
      {"team-a/Model/churn@", "invalid version: empty version string"},
      {"team-a/Model/churn@1.0",
       "invalid version: invalid semantic version: unexpected end of input while parsing minor version number"},
      {"team-a/Model/churn@1.0.0/x",
       "invalid version: invalid semantic version: unexpected character '/' after patch version number"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(parse_failure(text), message) << text;
  }
}

TEST(CardRefParse, ErrorCarriesItsCause) {
  try {
    parse_card_ref("team-a/Model/churn@01.0.0");
    FAIL();
  } catch (const CardRefParseError& error) {
    EXPECT_EQ(error.kind(), CardRefParseError::Kind::InvalidVersion);
    ASSERT_TRUE(error.version_cause());
    EXPECT_EQ(error.version_cause()->kind(), VersionError::Kind::Invalid);
  }
  try {
    parse_card_ref("team-a/Mdl/churn@1.0.0");
    FAIL();
  } catch (const CardRefParseError& error) {
    EXPECT_EQ(error.kind(), CardRefParseError::Kind::UnknownKind);
    EXPECT_EQ(error.kind_text(), "Mdl");
  }
  EXPECT_STREQ(CardRefParseError(CardRefParseError::Kind::MissingSpace).what(), "card ref is missing space");
}

TEST(CardRefDebug, CompactAndPrettyForms) {
  const CardRef ref = make_ref(CardKind::Agent, "s-1", "xyz", "1.0.0");
  EXPECT_EQ(debug_form(ref),
            "CardRef { kind: Agent, name: CardName(\"xyz\"), version: VersionBlock(\"1.0.0\"), "
            "space: Some(SpaceName(\"s-1\")), uid: None }");
  EXPECT_EQ(debug_form(ref, kPretty),
            "CardRef {\n"
            "    kind: Agent,\n"
            "    name: CardName(\n"
            "        \"xyz\",\n"
            "    ),\n"
            "    version: VersionBlock(\n"
            "        \"1.0.0\",\n"
            "    ),\n"
            "    space: Some(\n"
            "        SpaceName(\n"
            "            \"s-1\",\n"
            "        ),\n"
            "    ),\n"
            "    uid: None,\n"
            "}");
  const std::vector<CardRef> refs = {ref, make_ref(CardKind::Data, nullptr, "abc", "2.0.0")};
  std::string expected = "[";
  expected += debug_form(ref);
  expected +=
      ", CardRef { kind: Data, name: CardName(\"abc\"), version: VersionBlock(\"2.0.0\"), space: None, uid: None }]";
  EXPECT_EQ(debug_form(refs), expected);
  EXPECT_EQ(debug_form(std::vector<CardRef>{}), "[]");
  EXPECT_EQ(debug_form(std::vector<CardRef>{make_ref(CardKind::Mcp, nullptr, "abc", "2.0.0")}, kPretty),
            "[\n"
            "    CardRef {\n"
            "        kind: Mcp,\n"
            "        name: CardName(\n"
            "            \"abc\",\n"
            "        ),\n"
            "        version: VersionBlock(\n"
            "            \"2.0.0\",\n"
            "        ),\n"
            "        space: None,\n"
            "        uid: None,\n"
            "    },\n"
            "]");
}

}  // namespace
}  // namespace velk::spec
