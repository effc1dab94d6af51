// The Agent card documents: the compact JSON and YAML texts an agent is
// written as, the failures on the way, the saved file, and the envelopes
// read back with their refusals.

#include "agent/card/agent_card_documents.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "agent/agent_loop_error.hpp"
#include "agent/card/agent_card_projection.hpp"
#include "agent_card_fixtures.hpp"
#include "base/failure/write_error.hpp"
#include "support/scratch_directory.hpp"

namespace velk::agent {
namespace {

using testing::ScratchDirectory;

bool documents_starts_with(const std::string& text, std::string_view start) { return text.rfind(start, 0) == 0; }

bool documents_ends_with(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string documents_file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The JSON text's failure: the writer failure's text.
std::string documents_json_failure(const Agent& agent) {
  try {
    write_agent_card_json(project_agent_card(agent));
  } catch (const WriteError& failure) {
    return failure.what();
  }
  return "no failure";
}

TEST(AgentCardJson, WritesTheCompactEnvelope) {
  const std::string text = write_agent_card_json(project_agent_card(card_fixture_agent()));
  EXPECT_TRUE(documents_starts_with(
      text,
      R"({"apiVersion":"velk/v1","kind":"Agent","metadata":{"name":"planner","version":"0.3.0","space":"default"},"spec":{"prompt":{)"))
      << text;
  EXPECT_TRUE(documents_ends_with(
      text,
      R"(},"execution_route":{"kind":"native"},"run_config":{"max_iterations":10,"tool_concurrency_cap":8}},"relationships":{}})"))
      << text;
  EXPECT_EQ(text.find_first_of(" \n"), text.find("Plan the day.") + 4) << "only the prompt's own text has spaces";
}

TEST(AgentCardJson, RefusedMetadataFailsWithThePlatformErrorsText) {
  const std::string kRule = "identifier must match [a-z][a-z0-9_-]{2,63}";
  struct Case {
    const char* name;
    void (*edit)(Agent&);
    std::string failure;
  };
  const Case cases[] = {
      {"two-letter name", [](Agent& a) { a.name = "ab"; },
       "[VELK_AGENT_422_VALIDATION] metadata.name must be a valid CardName: " + kRule},
      {"partial version", [](Agent& a) { a.version = "1.0"; },
       "[VELK_AGENT_422_VALIDATION] metadata.version must be a semantic version: "},
      {"empty space", [](Agent& a) { a.space = ""; },
       "[VELK_AGENT_422_VALIDATION] metadata.space is required and cannot be empty"},
      {"upper-case space", [](Agent& a) { a.space = "Team"; },
       "[VELK_AGENT_422_VALIDATION] metadata.space is invalid: " + kRule},
      {"uid of version 4", [](Agent& a) { a.card_uid = "9b2c1f9e-3d4a-4b8e-9f1a-2c3d4e5f6a7b"; },
       "[VELK_AGENT_422_VALIDATION] metadata.uid is invalid: identifier must be a UUIDv7"},
      {"path prompt not UTF-8", [](Agent& a) { a.prompt_slot.form = spec::PathRef{"prompts/\xff.yaml"}; },
       "path contains invalid UTF-8 characters"},
  };
  for (const Case& c : cases) {
    Agent agent = card_fixture_agent();
    c.edit(agent);
    EXPECT_NO_THROW(project_agent_card(agent)) << c.name;
    EXPECT_TRUE(documents_starts_with(documents_json_failure(agent), c.failure))
        << c.name << ": " << documents_json_failure(agent);
  }
}

TEST(AgentCardYaml, WritesTheCardDocumentLayout) {
  Agent agent = card_fixture_agent();
  agent.labels = {{"team", "search"}};
  agent.tool_names = {"search"};
  const std::string text = write_agent_card_yaml(agent);
  EXPECT_TRUE(documents_starts_with(text,
                                    "apiVersion: velk/v1\nkind: Agent\nmetadata:\n  name: planner\n  version: 0.3.0\n"
                                    "  space: default\n  labels:\n    team: search\nspec:\n  prompt:\n    "))
      << text;
  EXPECT_TRUE(documents_ends_with(text,
                                  "\n  execution_route:\n    kind: native\n  tool_names:\n  - search\n  run_config:\n"
                                  "    max_iterations: 10\n    tool_concurrency_cap: 8\nrelationships: {}\n"))
      << text;
}

TEST(AgentCardYaml, QuotesTextsThatWouldReadAsOtherValues) {
  Agent agent = card_fixture_agent();
  agent.labels = {{"a", "true"}, {"b", "0123"}, {"c", ""}, {"d", "plain"}};
  agent.annotations = {{"note", "line one\nline two"}};
  const std::string text = write_agent_card_yaml(agent);
  EXPECT_NE(text.find("  labels:\n    a: 'true'\n    b: '0123'\n    c: ''\n    d: plain\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  annotations:\n    note: |-\n      line one\n      line two\n"), std::string::npos) << text;
}

TEST(AgentCardYaml, LeavesOutWhatTheAgentDoesNotHave) {
  Agent agent = card_fixture_agent();
  agent.run_config.tool_concurrency_cap.reset();
  const std::string text = write_agent_card_yaml(agent);
  for (const char* member : {"labels:", "annotations:", "tool_names:", "verified_by:", "uid:", "status:"}) {
    EXPECT_EQ(text.find(member), std::string::npos) << member;
  }
  EXPECT_TRUE(documents_ends_with(text, "  run_config:\n    max_iterations: 10\nrelationships: {}\n")) << text;
}

TEST(AgentCardYaml, FailuresAreAgentCardErrors) {
  Agent empty_space = card_fixture_agent();
  empty_space.space = "";
  const std::string source = "[VELK_AGENT_422_VALIDATION] metadata.space is required and cannot be empty";
  EXPECT_EQ(card_fixture_card_error([&] { write_agent_card_yaml(empty_space); }),
            (VelkErrorOutcome{"VELK_AGENT_422_VALIDATION", "AgentCard YAML codec failed: " + source,
                              Json{{"source", source}}}));
  const Agent no_version = card_fixture_agent("planner", std::nullopt);
  EXPECT_EQ(card_fixture_card_error([&] { write_agent_card_yaml(no_version); }).code, "VELK_AGENT_422_MISSING_VERSION");
}

TEST(SaveAgentCard, WritesTheDocumentCreatingMissingDirectories) {
  const ScratchDirectory scratch;
  const Agent agent = card_fixture_agent();
  const std::filesystem::path nested = scratch.path() / "one" / "two" / "planner.yaml";
  save_agent_card(agent, nested);
  EXPECT_EQ(documents_file_text(nested), write_agent_card_yaml(agent));

  const std::filesystem::path longer = scratch.write("old.yaml", std::string(10000, 'x'));
  save_agent_card(agent, longer);
  EXPECT_EQ(documents_file_text(longer), write_agent_card_yaml(agent));
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"old.yaml", "one"})) << "no temporary file is left behind";
}

TEST(SaveAgentCard, ABareFileNameGoesToTheWorkingDirectory) {
  const ScratchDirectory scratch;
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(scratch.path());
  save_agent_card(card_fixture_agent(), "planner.yaml");
  std::filesystem::current_path(before);
  EXPECT_TRUE(std::filesystem::is_regular_file(scratch.path() / "planner.yaml"));
}

TEST(SaveAgentCard, FailuresNameThePathAndTouchNothingBeforeWriting) {
  const ScratchDirectory scratch;
  const std::filesystem::path file = scratch.write("regular", "kept");
  const VelkErrorOutcome below_file =
      card_fixture_card_error([&] { save_agent_card(card_fixture_agent(), file / "a.yaml"); });
  EXPECT_EQ(below_file.code, "VELK_AGENT_422_VALIDATION");
  EXPECT_TRUE(documents_starts_with(below_file.message, "AgentCard IO failed at " + file.string() + ": "))
      << below_file.message;
  EXPECT_EQ(below_file.details["path"], file.string());
  EXPECT_EQ(documents_file_text(file), "kept");

  const std::filesystem::path target = scratch.path() / "missing" / "a.yaml";
  EXPECT_EQ(card_fixture_card_error([&] { save_agent_card(card_fixture_agent("planner", std::nullopt), target); }).code,
            "VELK_AGENT_422_MISSING_VERSION");
  EXPECT_FALSE(std::filesystem::exists(scratch.path() / "missing"));
}

// The reason of a refused JSON envelope.
std::string documents_json_reason(std::string_view text) {
  try {
    read_agent_card_json(text);
  } catch (const AgentLoopError& error) {
    const spec::VelkError platform = error.to_velk_error();
    EXPECT_EQ(spec::error_code_str(platform), "VELK_AGENT_422_INVALID_ARGUMENT");
    EXPECT_EQ(platform.details()["argument"], "json");
    EXPECT_EQ(platform.message(), "invalid argument 'json': " + platform.details()["reason"].get<std::string>());
    return platform.details()["reason"].get<std::string>();
  }
  return "read";
}

const std::string kDocumentsSpec = R"({"prompt":{"kind":"Prompt","name":"greeter","version":"1.0.0"},)"
                                   R"("execution_route":{"kind":"native"}})";

std::string documents_envelope(const std::string& head, const std::string& metadata,
                               const std::string& spec = kDocumentsSpec) {
  return "{" + head + R"("metadata":)" + metadata + R"(,"spec":)" + spec + "}";
}

TEST(ReadAgentCardJson, RefusalsCarryTheirTextAndPlace) {
  const std::string agent = R"("apiVersion":"velk/v1","kind":"Agent",)";
  const std::string pinned = R"({"name":"planner","version":"0.3.0"})";
  const std::string prompt_spec = std::string(kCardFixturePrompt);
  EXPECT_EQ(documents_json_reason(" \t\r\n" + documents_envelope(agent, pinned) + "\n "), "read");
  EXPECT_EQ(documents_json_reason(documents_envelope(R"("kind":"Agent",)", pinned)), "read");
  EXPECT_EQ(documents_json_reason(documents_envelope(R"("apiVersion":"v2","kind":"Agent",)", pinned)),
            "expected apiVersion velk/v1, got v2");
  EXPECT_EQ(documents_json_reason(documents_envelope(R"("kind":"Prompt",)", pinned, prompt_spec)),
            "[VELK_AGENT_422_VALIDATION] expected kind Agent, got Prompt");
  EXPECT_EQ(documents_json_reason(documents_envelope(R"("kind":"External",)", pinned)),
            "External is a forward-compatibility variant; use a named card kind");
  EXPECT_EQ(documents_json_reason(documents_envelope(agent, R"({"name":"planner"})")),
            "[VELK_AGENT_422_VALIDATION] Agent Card envelope missing resolved version pin");
  EXPECT_EQ(documents_json_reason(documents_envelope(agent, R"({"name":"planner","version":"1.0"})")),
            "[VELK_AGENT_422_VALIDATION] Agent Card envelope missing resolved version pin");
  EXPECT_EQ(documents_json_reason(documents_envelope(agent, pinned) + " x"),
            "trailing characters at line 1 column " + std::to_string(documents_envelope(agent, pinned).size() + 2));
  EXPECT_EQ(documents_json_reason(documents_envelope(agent, pinned, R"({"execution_route":{"kind":"native"}})")),
            "missing field `prompt`");
  EXPECT_TRUE(documents_starts_with(documents_json_reason("{\"kind\":"), "EOF while parsing a value at line 1"));
}

TEST(ReadAgentCardJson, ReadsTheCardAsWritten) {
  Agent agent = card_fixture_agent();
  agent.space = "team";
  agent.labels = {{"team", "search"}};
  agent.card_uid = "0190a6e1-7f4e-7c3a-9b2d-5e6f7a8b9c0d";
  const cards::AgentCard card = project_agent_card(agent);
  EXPECT_EQ(read_agent_card_json(write_agent_card_json(card)), card);
}

TEST(ReadAgentCardYamlFile, ReadsASavedCardBack) {
  const ScratchDirectory scratch;
  Agent agent = card_fixture_agent();
  agent.annotations = {{"note", "line one\nline two"}};
  agent.labels = {{"a", "true"}, {"b", "0123"}, {"c", ""}};
  save_agent_card(agent, scratch.path() / "planner.yaml");
  EXPECT_EQ(read_agent_card_yaml_file(scratch.path() / "planner.yaml"), project_agent_card(agent));
}

TEST(ReadAgentCardYamlFile, FailuresAreIoOrYaml) {
  const ScratchDirectory scratch;
  const std::filesystem::path missing = scratch.path() / "missing.yaml";
  const VelkErrorOutcome not_there = card_fixture_card_error([&] { read_agent_card_yaml_file(missing); });
  EXPECT_EQ(not_there,
            (VelkErrorOutcome{"VELK_AGENT_422_VALIDATION",
                              "AgentCard IO failed at " + missing.string() + ": No such file or directory (os error 2)",
                              Json{{"path", missing.string()}, {"source", "No such file or directory (os error 2)"}}}));
  const std::filesystem::path latin1 = scratch.write("latin1.yaml", "kind: Agent\nname: caf\xe9\n");
  EXPECT_EQ(card_fixture_card_error([&] { read_agent_card_yaml_file(latin1); }).details["source"],
            "stream did not contain valid UTF-8");

  const auto yaml_source = [&](const char* name, std::string_view content) {
    const std::filesystem::path file = scratch.write(name, content);
    const VelkErrorOutcome outcome = card_fixture_card_error([&] { read_agent_card_yaml_file(file); });
    EXPECT_EQ(outcome.code, "VELK_AGENT_422_VALIDATION");
    EXPECT_EQ(outcome.message, "AgentCard YAML codec failed: " + outcome.details["source"].get<std::string>());
    return outcome.details["source"].get<std::string>();
  };
  EXPECT_EQ(yaml_source("empty.yaml", ""), "EOF while parsing a value");
  const std::string card =
      "kind: Agent\nmetadata:\n  name: planner\n  version: 0.3.0\nspec:\n  prompt:\n"
      "    kind: Prompt\n    name: greeter\n    version: 1.0.0\n  execution_route:\n"
      "    kind: native\n";
  EXPECT_EQ(yaml_source("two.yaml", card + "---\n" + card),
            "deserializing from YAML containing more than one document is not supported");
  EXPECT_EQ(yaml_source("v2.yaml", "apiVersion: v2\n" + card), "expected apiVersion velk/v1, got v2");
  EXPECT_EQ(yaml_source("partial.yaml",
                        "apiVersion: velk/v1\nkind: Agent\nmetadata:\n  name: planner\n"
                        "  version: 1.0\nspec: {}\n"),
            "missing field `prompt`");
  const std::string partial_spec =
      "spec:\n  prompt:\n    kind: Prompt\n    name: greeter\n    version: 1.0.0\n"
      "  execution_route:\n    kind: native\n";
  EXPECT_EQ(yaml_source("partial2.yaml", "kind: Agent\nmetadata:\n  name: planner\n  version: 1.0\n" + partial_spec),
            "[VELK_AGENT_422_VALIDATION] Agent Card envelope missing resolved version pin");
}

}  // namespace
}  // namespace velk::agent
