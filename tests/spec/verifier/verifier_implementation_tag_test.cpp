#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "base/record/record.hpp"
#include "spec/verifier/verification_result.hpp"
#include "spec/verifier/verifier_implementation_tag.hpp"
#include "support/read_outcome.hpp"

namespace velk::spec {
namespace {

// The tag read from the text alone: its index, or the failure's text.
std::string tag_outcome(std::string_view text) {
  std::string outcome;
  const std::string failure = velk::testing::outcome_of([&] {
    record::TextSource source(text, record::kJsonFlavour);
    outcome = std::to_string(read_verifier_implementation_tag(source));
  });
  return failure == velk::testing::kRead ? outcome : failure;
}

TEST(VerifierImplementationTagTest, NamesGiveTheirIndexAndEverythingElseFailsAtItsPlace) {
  const std::pair<std::string, std::string> cases[] = {
      {R"("drift")", "0"},
      {R"("eval")", "1"},
      {" \t\r\n \"eval\"", "1"},
      {R"("\u0065val")", "1"},
      {R"("Drift")", "unknown variant `Drift`, expected `drift` or `eval` at line 1 column 7"},
      {R"("")", "unknown variant ``, expected `drift` or `eval` at line 1 column 2"},
      {"\n  \"zorv\"", "unknown variant `zorv`, expected `drift` or `eval` at line 2 column 8"},
      {"5", "invalid type: integer `5`, expected variant identifier at line 1 column 1"},
      {"null", "invalid type: null, expected variant identifier at line 1 column 4"},
      {R"(["eval"])", "invalid type: sequence, expected variant identifier at line 1 column 0"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {" \n\t", "EOF while parsing a value at line 2 column 1"},
  };
  for (const auto& [text, outcome] : cases) {
    EXPECT_EQ(tag_outcome(text), outcome) << text;
  }
}

// The counts read the tag with it, in the object form and as the first
// element of the array form; from a buffered value a position is no tag.
TEST(VerifierImplementationTagTest, VerifierCountsReadTheirTagWithIt) {
  const auto drift =
      record::read_from_text<VerifierCounts>(R"({"drifted_features":1,"implementation":"drift","total_features":4})");
  EXPECT_EQ(std::get<DriftCounts>(drift), (DriftCounts{1, 4}));
  const auto eval = record::read_from_text<VerifierCounts>(R"(["eval",8,2,10,80])");
  EXPECT_EQ(std::get<EvalCounts>(eval).total_tasks, 10U);
  EXPECT_EQ(velk::testing::failure_of<VerifierCounts>(velk::testing::Input::Text,
                                                      R"({"total_features":4,"implementation":"Eval"})"),
            "unknown variant `Eval`, expected `drift` or `eval` at line 1 column 43");
  EXPECT_EQ(velk::testing::failure_of<VerifierCounts>(velk::testing::Input::Text, R"([7,1,4])"),
            "invalid type: integer `7`, expected variant identifier at line 1 column 2");
  EXPECT_EQ(velk::testing::failure_of<VerifierCounts>(
                velk::testing::Input::Buffered, R"({"implementation":0,"drifted_features":1,"total_features":4})"),
            "invalid type: integer `0`, expected variant identifier");
}

}  // namespace
}  // namespace velk::spec
