#include "agent/tool_call_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velk::agent {
namespace {

struct ToolErrorCase {
  ToolCallError::Failure failure;
  std::string text;
  std::string code;
  std::string catalogue_code;
  std::string details;
};

TEST(ToolCallError, TextsCodesAndCatalogueRecords) {
  const std::vector<ToolErrorCase> cases = {
      {ToolCallError::InvalidInput{"q missing"},
       "tool invocation input did not match the declared input schema: q missing", "DRUNE_TOOL_422_INPUT",
       "VELK_TOOL_422_INPUT", R"({"reason":"q missing"})"},
      {ToolCallError::CallFailed{"ValueError: bad", nullptr},
       "tool invocation failed during execution: ValueError: bad", "DRUNE_TOOL_500_CALL", "VELK_TOOL_500_CALL",
       R"({"reason":"ValueError: bad"})"},
      {ToolCallError::InvalidOutput{"too big"}, "tool output could not be serialized to JSON: too big",
       "DRUNE_TOOL_500_OUTPUT", "VELK_TOOL_500_OUTPUT", R"({"reason":"too big"})"},
      {ToolCallError::NameTaken{"search"}, "tool name `search` is already registered", "DRUNE_TOOL_409_NAME_TAKEN",
       "VELK_TOOL_409_NAME_TAKEN", R"({"tool":"search"})"},
      {ToolCallError::NotRegistered{"x", {"a", "b\"c"}},
       R"(tool name `x` is not registered (available: ["a", "b\"c"]))", "DRUNE_TOOL_404_NOT_REGISTERED",
       "VELK_TOOL_404_NOT_REGISTERED", R"({"tool":"x","available":["a","b\"c"]})"},
      {ToolCallError::NotRegistered{"x", {}}, "tool name `x` is not registered (available: [])",
       "DRUNE_TOOL_404_NOT_REGISTERED", "VELK_TOOL_404_NOT_REGISTERED", R"({"tool":"x","available":[]})"},
  };
  for (const ToolErrorCase& c : cases) {
    const ToolCallError error(c.failure);
    EXPECT_EQ(error.what(), c.text);
    EXPECT_EQ(tool_error_code(error), c.code);
    const spec::VelkError velk = error.to_velk_error();
    EXPECT_EQ(spec::error_code_str(velk), c.catalogue_code) << c.text;
    EXPECT_EQ(velk.message(), c.text);
    EXPECT_EQ(velk.details().dump(), c.details) << c.text;
  }
}

TEST(ToolCallError, StructuredFailureKeepsACatalogueCodeAndWrapsAnyOther) {
  const ToolCallError known(ToolCallError::StructuredFailure{
      {"VELK_TOOL_409_NAME_TAKEN", "", "taken twice", "", Json::parse(R"({"tool":"t"})")}});
  EXPECT_EQ(known.what(), std::string("tool invocation failed with structured metadata: taken twice"));
  EXPECT_EQ(tool_error_code(known), "VELK_TOOL_409_NAME_TAKEN");
  const spec::VelkError passed = known.to_velk_error();
  EXPECT_EQ(passed.kind(), spec::VelkErrorKind::ToolNameTaken);
  EXPECT_EQ(passed.message(), "taken twice");
  EXPECT_EQ(passed.details().dump(), R"({"tool":"t"})");

  const ToolCallError foreign(ToolCallError::StructuredFailure{{"ACME_500_BROKEN", "", "broken", "", std::nullopt}});
  EXPECT_EQ(tool_error_code(foreign), "ACME_500_BROKEN");
  const spec::VelkError wrapped = foreign.to_velk_error();
  EXPECT_EQ(wrapped.kind(), spec::VelkErrorKind::ToolInvocationFailed);
  EXPECT_EQ(wrapped.message(), "tool invocation failed with structured metadata: broken");
  EXPECT_EQ(wrapped.details().dump(), R"({"original_code":"ACME_500_BROKEN","original_details":{}})");
}

}  // namespace
}  // namespace velk::agent
