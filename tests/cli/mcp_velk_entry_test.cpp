#include "cli/mcp_hosts/velk_entry.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/json/json_writer.hpp"

namespace velk::cli {
namespace {

McpHostContext context_with_home() {
  McpHostContext context;
  context.command = "/usr/bin/velk";
  context.args = {"mcp", "proxy"};
  context.config_home = "/home/u/.config/velk";
  return context;
}

TEST(McpVelkEntry, DesiredEntryCarriesTheHostsOwnMembers) {
  const McpHostContext context = context_with_home();
  EXPECT_EQ(json::compact_json_text(desired_velk_entry(context, McpHostKind::Pi)),
            R"({"command":"/usr/bin/velk","args":["mcp","proxy"],"env":{"VELK_CONFIG_HOME":"/home/u/.config/velk"}})");
  EXPECT_EQ(json::compact_json_text(desired_velk_entry(context, McpHostKind::CopilotCli)),
            R"({"command":"/usr/bin/velk","args":["mcp","proxy"],"env":{"VELK_CONFIG_HOME":"/home/u/.config/velk"},)"
            R"("type":"stdio","tools":["*"]})");
  McpHostContext homeless = context;
  homeless.config_home.reset();
  EXPECT_EQ(desired_velk_entry(homeless, McpHostKind::Codex)["env"], Json::object());
}

struct VerdictCase {
  std::optional<std::string> existing;
  EntryVerdict verdict;
};

TEST(McpVelkEntry, ExistingEntriesAreClassified) {
  const Json desired = Json::parse(R"({"command":"velk","args":["mcp","proxy"],"env":{},"n":1})");
  const std::vector<VerdictCase> cases = {
      {std::nullopt, EntryVerdict::Added},
      {R"({"n":1.0,"env":{},"args":["mcp","proxy"],"command":"velk"})", EntryVerdict::Unchanged},
      {R"({"command":"velk","args":["mcp","proxy"],"env":{},"n":2})", EntryVerdict::Updated},
      {R"({"command":"other","args":["mcp","proxy","--server","x"]})", EntryVerdict::Updated},
      {R"({"command":"velk","args":["proxy","mcp"]})", EntryVerdict::Conflict},
      {R"({"command":"velk","args":["mcp"]})", EntryVerdict::Conflict},
      {R"({"command":"velk","args":"mcp proxy"})", EntryVerdict::Conflict},
      {R"({"command":"velk"})", EntryVerdict::Conflict},
      {R"(["mcp","proxy"])", EntryVerdict::Conflict},
      {R"(null)", EntryVerdict::Conflict},
  };
  for (const VerdictCase& entry : cases) {
    const std::optional<Json> existing =
        entry.existing ? std::optional<Json>(Json::parse(*entry.existing)) : std::nullopt;
    EXPECT_EQ(classify_velk_entry(existing, desired), entry.verdict) << entry.existing.value_or("none");
  }
}

TEST(McpVelkEntry, OnlyObjectMapsHoldAnEntry) {
  EXPECT_EQ(find_velk_entry(Json::parse(R"({"velk":{"a":1}})")), Json::parse(R"({"a":1})"));
  EXPECT_EQ(find_velk_entry(Json::parse(R"({"other":1})")), std::nullopt);
  EXPECT_EQ(find_velk_entry(Json::parse(R"([{"velk":1}])")), std::nullopt);
}

}  // namespace
}  // namespace velk::cli
