#include "cli/mcp_hosts/host_selection.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velk::cli {
namespace {

const std::vector<McpHostKind> kDetected = {McpHostKind::Codex, McpHostKind::Cursor, McpHostKind::Hermes};

struct SelectionCase {
  std::string line;
  std::optional<std::vector<McpHostKind>> selected;
};

TEST(McpHostSelection, AnswersSelectDetectedHostsOrAreInvalid) {
  using enum McpHostKind;
  const std::vector<SelectionCase> cases = {
      {"all", kDetected},
      {" aLL\t", kDetected},
      {"", std::vector<McpHostKind>{}},
      {" , ,", std::vector<McpHostKind>{}},
      {"3,1 1", std::vector<McpHostKind>{Hermes, Codex, Codex}},
      {"+2", std::vector<McpHostKind>{Cursor}},
      {"002", std::vector<McpHostKind>{Cursor}},
      // An ideographic space separates like a blank.
      {"1\u30002", std::vector<McpHostKind>{Codex, Cursor}},
      {"0", std::nullopt},
      {"4", std::nullopt},
      {"-1", std::nullopt},
      {"+", std::nullopt},
      {"++1", std::nullopt},
      {"1-2", std::nullopt},
      {"1;2", std::nullopt},
      {"abc", std::nullopt},
      {"all 1", std::nullopt},
      {"alll", std::nullopt},
      {"18446744073709551615", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"\xff", std::nullopt},
  };
  for (const SelectionCase& selection : cases) {
    EXPECT_EQ(parse_host_selection(selection.line, kDetected), selection.selected) << selection.line;
  }
}

}  // namespace
}  // namespace velk::cli
