#include "agent/agent_card_error.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "spec/identity/card_ref_record.hpp"

namespace velk::agent {
namespace {

using Card = AgentCardError;

struct CardErrorCase {
  Card::Failure failure;
  std::string text;
  std::string code;
  std::string details;
};

TEST(AgentCardError, TextsAndCatalogueRecords) {
  const std::vector<CardErrorCase> cases = {
      {Card::Validation{"bad label"}, "bad label", "VELK_AGENT_422_VALIDATION", R"({"detail":"bad label"})"},
      {Card::MissingName{}, "AgentCard name is required before saving", "VELK_AGENT_422_MISSING_NAME",
       R"({"field":"metadata.name"})"},
      {Card::MissingVersion{}, "AgentCard version is required before saving", "VELK_AGENT_422_MISSING_VERSION",
       R"({"field":"metadata.version"})"},
      {Card::RuntimeLocalToolNotFound{"search", {}}, "runtime-local tool `search` was not found",
       "VELK_AGENT_404_RUNTIME_LOCAL_TOOL_NOT_FOUND", R"({"name":"search","available":[]})"},
      {Card::RuntimeLocalToolNotFound{"search", {"fetch", "add"}}, "runtime-local tool `search` was not found",
       "VELK_AGENT_404_RUNTIME_LOCAL_TOOL_NOT_FOUND", R"({"name":"search","available":["fetch","add"]})"},
      {Card::RuntimeLocalToolsNotRegistrable{{"search", "fetch"}}, "runtime-local tool names are not registrable",
       "VELK_AGENT_422_RUNTIME_LOCAL_TOOLS_NOT_REGISTRABLE", R"({"tool_names":["search","fetch"]})"},
      {Card::Io{"/tmp/a.yaml", "permission denied"}, "AgentCard IO failed at /tmp/a.yaml: permission denied",
       "VELK_AGENT_422_VALIDATION", R"({"path":"/tmp/a.yaml","source":"permission denied"})"},
      {Card::Yaml{"did not find expected key"}, "AgentCard YAML codec failed: did not find expected key",
       "VELK_AGENT_422_VALIDATION", R"({"source":"did not find expected key"})"},
  };
  for (const CardErrorCase& c : cases) {
    const AgentCardError error(c.failure);
    EXPECT_EQ(error.what(), c.text);
    const spec::VelkError velk = error.to_velk_error();
    EXPECT_EQ(spec::error_code_str(velk), c.code) << c.text;
    EXPECT_EQ(velk.message(), c.text);
    EXPECT_EQ(velk.details().dump(), c.details) << c.text;
  }
}

TEST(AgentCardError, PromptCardNotFoundShowsTheReferenceWithAndWithoutSpaceAndUid) {
  spec::CardRef bare =
      record::read_from_value<spec::CardRef>(Json::parse(R"({"kind":"Prompt","name":"greet","version":"1.0.0"})"));
  const AgentCardError missing_space(Card::PromptCardNotFound{bare});
  EXPECT_STREQ(missing_space.what(), "Prompt Card not found: <missing-space>/Prompt/greet@1.0.0");
  EXPECT_EQ(missing_space.to_velk_error().details().dump(),
            R"({"card_ref":{"kind":"Prompt","name":"greet","version":"1.0.0"}})");

  spec::CardRef full = record::read_from_value<spec::CardRef>(Json::parse(
      R"({"kind":"Prompt","name":"greet","version":"1.0.0","space":"team","uid":"01890a5d-ac96-774b-bcce-b302099a8057"})"));
  const AgentCardError pinned(Card::PromptCardNotFound{full});
  EXPECT_STREQ(pinned.what(), "Prompt Card not found: team/Prompt/greet@1.0.0#01890a5d-ac96-774b-bcce-b302099a8057");
  const spec::VelkError velk = pinned.to_velk_error();
  EXPECT_EQ(spec::error_code_str(velk), "VELK_AGENT_404_PROMPT_CARD");
  EXPECT_EQ(velk.details().dump(), R"({"card_ref":{"kind":"Prompt","name":"greet","version":"1.0.0","space":"team",)"
                                   R"("uid":"01890a5d-ac96-774b-bcce-b302099a8057"}})");
}

}  // namespace
}  // namespace velk::agent
