#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "spec/identity/identifier_error.hpp"
#include "spec/identity/text_newtypes.hpp"
#include "spec/identity/version_error.hpp"

namespace velk::spec {
namespace {

constexpr auto kPrettyStyle = text::DebugStyle::kPretty;

TEST(NewtypeDebug, TupleOptionalAndListForms) {
  EXPECT_EQ(debug_form(CardName::parse("abc")), "CardName(\"abc\")");
  EXPECT_EQ(debug_form(CardName::parse("abc"), kPrettyStyle), "CardName(\n    \"abc\",\n)");
  EXPECT_EQ(debug_form(TaskId("a\"\tb")), "TaskId(\"a\\\"\\tb\")");

  const std::optional<SpaceName> absent;
  EXPECT_EQ(debug_form(absent), "None");
  EXPECT_EQ(debug_form(std::optional(SpaceName::parse("team"))), "Some(SpaceName(\"team\"))");
  EXPECT_EQ(debug_form(std::optional(SpaceName::parse("team")), kPrettyStyle),
            "Some(\n    SpaceName(\n        \"team\",\n    ),\n)");

  const std::vector<TaskId> cycle = {TaskId("a"), TaskId("b")};
  EXPECT_EQ(debug_form(cycle), "[TaskId(\"a\"), TaskId(\"b\")]");
  EXPECT_EQ(debug_form(cycle, kPrettyStyle),
            "[\n    TaskId(\n        \"a\",\n    ),\n    TaskId(\n        \"b\",\n    ),\n]");
}

TEST(Newtypes, CheckTheirRulesAndKeepTheText) {
  EXPECT_EQ(SpaceName::parse("team-a").text(), "team-a");
  EXPECT_EQ(CardUid::parse("01890A5DAC96774BBCCEB302099A8057").text(), "01890A5DAC96774BBCCEB302099A8057");
  EXPECT_EQ(VersionBlock::parse("1.2.3+b").text(), "1.2.3+b");

  auto identifier_kind = [](auto&& make) {
    try {
      make();
    } catch (const IdentifierError& error) {
      return std::optional(error.kind());
    }
    return std::optional<IdentifierErrorKind>();
  };
  EXPECT_EQ(identifier_kind([] { SpaceName::parse("ab"); }), IdentifierErrorKind::InvalidToken);
  EXPECT_EQ(identifier_kind([] { CardName::parse("Churn"); }), IdentifierErrorKind::InvalidToken);
  EXPECT_EQ(identifier_kind([] { CardUid::parse("01890a5d-ac96-474b-bcce-b302099a8057"); }),
            IdentifierErrorKind::InvalidUuid7);
  EXPECT_THROW(VersionBlock::parse("1.2"), VersionError);

  EXPECT_LT(TaskId("a"), TaskId("ab"));
  EXPECT_LT(TaskId("ab"), TaskId("b"));
}

}  // namespace
}  // namespace velk::spec
