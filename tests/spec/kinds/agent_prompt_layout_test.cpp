// The written layouts of authored prompts (a Prompt card's spec, an agent's
// inline prompt) and of Agent specs.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "base/failure/write_error.hpp"
#include "base/record/record.hpp"
#include "drune/embeddings/openai_embeddings_request.hpp"
#include "spec/kinds/agent_spec.hpp"
#include "spec/prompt/parse_prompt_spec.hpp"
#include "spec/prompt/prompt_card_spec.hpp"
#include "spec/prompt/prompt_to_spec.hpp"
#include "support/card_forms.hpp"
#include "written_layout.hpp"

namespace velk::spec {
namespace {

using velk::testing::expect_reads_back;
using velk::testing::expect_spec_forms;
using velk::testing::expect_written_layout;

// Every member of the record set (a shape no validation would accept, which
// the writer does not judge), each object's members out of order.
constexpr const char* kEveryPromptMember = R"({
  "response_format": {"type": "object", "b": 1, "a": 2},
  "settings": {"frequency_penalty": -0.5, "presence_penalty": 0.25, "seed": -7, "stop_sequences": ["END"],
               "top_k": 40, "max_output_tokens": 256, "top_p": 0.9, "temperature": 0.5},
  "messages": [
    {"content": "Hello {{who}}", "role": "user"},
    {"role": "assistant", "content": []},
    {"role": "user", "content": [
      {"text": "Look:", "type": "text"},
      {"source": "${media:chart}", "type": "image"},
      {"source": {"mime_type": "image/png", "url": "https://x.test/a.png", "type": "url"}, "type": "image"},
      {"source": {"data": "aGk=", "mime_type": "application/pdf", "type": "base64"}, "type": "document"},
      {"source": {"uri": "files/report", "type": "file"}, "type": "document"}]}],
  "system": "Be brief.",
  "body": {"z": 1, "a": 2},
  "format": "chat_completion",
  "model": "gpt-4o",
  "provider": "openai"})";

constexpr const char* kEveryPromptMemberLayout =
    R"({"provider":"openai","model":"gpt-4o","format":"chat_completion","body":{"z":1,"a":2},"system":"Be brief.",)"
    R"("messages":[{"role":"user","content":"Hello {{who}}"},{"role":"assistant","content":[]},)"
    R"({"role":"user","content":[{"type":"text","text":"Look:"},{"type":"image","source":"${media:chart}"},)"
    R"({"type":"image","source":{"type":"url","url":"https://x.test/a.png","mime_type":"image/png"}},)"
    R"({"type":"document","source":{"type":"base64","mime_type":"application/pdf","data":"aGk="}},)"
    R"({"type":"document","source":{"type":"file","uri":"files/report"}}]}],)"
    R"("settings":{"temperature":0.5,"top_p":0.9,"max_output_tokens":256,"top_k":40,"stop_sequences":["END"],)"
    R"("seed":-7,"presence_penalty":0.25,"frequency_penalty":-0.5},"response_format":{"type":"object","b":1,"a":2}})";

// A portable Prompt card that validates, every portable member set.
constexpr const char* kPortablePromptCard = R"({
  "response_format": {"type": "object", "properties": {"answer": {"type": "string"}}},
  "settings": {"frequency_penalty": -0.5, "presence_penalty": 0.25, "seed": -7, "stop_sequences": ["END"],
               "max_output_tokens": 256, "top_p": 0.9, "temperature": 0.5},
  "messages": [{"content": "Hello {{who}}", "role": "user"}, {"role": "assistant", "content": "Hi."},
               {"role": "user", "content": [{"text": "Look:", "type": "text"},
                                            {"source": "${media:chart}", "type": "image"}]}],
  "system": "Be brief.",
  "model": "gpt-4o",
  "provider": "openai"})";

constexpr const char* kPortablePromptLayout =
    R"({"provider":"openai","model":"gpt-4o","system":"Be brief.",)"
    R"("messages":[{"role":"user","content":"Hello {{who}}"},{"role":"assistant","content":"Hi."},)"
    R"({"role":"user","content":[{"type":"text","text":"Look:"},{"type":"image","source":"${media:chart}"}]}],)"
    R"("settings":{"temperature":0.5,"top_p":0.9,"max_output_tokens":256,"stop_sequences":["END"],"seed":-7,)"
    R"("presence_penalty":0.25,"frequency_penalty":-0.5},)"
    R"("response_format":{"type":"object","properties":{"answer":{"type":"string"}}}})";

constexpr const char* kNativePromptCard = R"({"body": {"messages": [{"role": "user", "content": "Hello {{who}}"}]},
    "format": "chat_completion", "model": "gpt-4o", "provider": "openai"})";

constexpr const char* kNativePromptLayout = R"({"provider":"openai","model":"gpt-4o","format":"chat_completion",)"
                                            R"("body":{"messages":[{"role":"user","content":"Hello {{who}}"}]}})";

AuthoredPrompt authored_from(const char* text) { return record::read_from_value<AuthoredPrompt>(Json::parse(text)); }

std::string prompt_layout(const PromptSpec& prompt) {
  std::string text;
  write_authored_prompt_json(prompt, text);
  return text;
}

// A prompt whose request has no prompt format.
PromptSpec embeddings_prompt() {
  PromptSpec prompt;
  prompt.request = drune::OpenAiEmbeddingsRequest{"text-embedding-3-small", {std::string("hi")}, {}, {}, {}};
  prompt.model = "text-embedding-3-small";
  return prompt;
}

constexpr std::string_view kNoPromptFormat = "invalid prompt field format: this request kind is not a Prompt format";

template <typename Write>
std::string prompt_write_failure(Write write) {
  try {
    write();
  } catch (const WriteError& error) {
    return error.what();
  }
  return "written";
}

TEST(AuthoredPromptLayout, EveryMemberInOrder) {
  const AuthoredPrompt authored = authored_from(kEveryPromptMember);
  expect_written_layout(authored, kEveryPromptMemberLayout);
  expect_reads_back(authored);
}

TEST(AuthoredPromptLayout, PresentButEmptyAndSpecialValues) {
  const struct {
    const char* input;
    const char* layout;
  } cases[] = {
      {R"({"provider": "acme-llm", "model": "m", "messages": [], "settings": {}})",
       R"({"provider":"acme-llm","model":"m","messages":[],"settings":{}})"},
      {R"({"provider": "anthropic", "model": "m", "settings": {"stop_sequences": [], "seed": -9223372036854775808}})",
       R"({"provider":"anthropic","model":"m","settings":{"stop_sequences":[],"seed":-9223372036854775808}})"},
      {R"({"provider": "google", "model": "m", "settings": {"max_output_tokens": 4294967295, "top_k": 0}})",
       R"({"provider":"google","model":"m","settings":{"max_output_tokens":4294967295,"top_k":0}})"},
      {R"({"provider": "vertex", "model": "m", "format": "generate_content", "body": {}})",
       R"({"provider":"vertex","model":"m","format":"generate_content","body":{}})"},
      {R"({"provider": "kuv", "model": "m", "format": "system_one", "system": null, "response_format": null})",
       R"({"provider":"kuv","model":"m","format":"system_one"})"},
      {R"({"provider": "openai", "model": "m", "format": "responses"})",
       R"({"provider":"openai","model":"m","format":"responses"})"},
      {R"({"provider": "anthropic", "model": "m", "format": "messages"})",
       R"({"provider":"anthropic","model":"m","format":"messages"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const AuthoredPrompt authored = authored_from(c.input);
    expect_written_layout(authored, c.layout);
    expect_reads_back(authored);
  }
  AuthoredPrompt not_finite = authored_from(R"({"provider": "openai", "model": "m"})");
  not_finite.settings = PortableSettings{};
  not_finite.settings->temperature = std::numeric_limits<double>::quiet_NaN();
  not_finite.settings->frequency_penalty = -std::numeric_limits<double>::infinity();
  expect_written_layout(
      not_finite, R"({"provider":"openai","model":"m","settings":{"temperature":null,"frequency_penalty":null}})");
}

TEST(PromptCardLayout, AuthoredSourceKeptWhileItStillValidates) {
  for (const auto& [card, layout] :
       {std::pair{kPortablePromptCard, kPortablePromptLayout}, std::pair{kNativePromptCard, kNativePromptLayout}}) {
    SCOPED_TRACE(card);
    const PromptSpec prompt = read_prompt_card_spec(Json::parse(card));
    EXPECT_EQ(authored_prompt_to_json_value(prompt).dump(), layout);
    EXPECT_EQ(prompt_layout(prompt), layout);
    // Read back by the card reader and the prompt file reader, written the same.
    const PromptSpec from_value = read_prompt_card_spec(authored_prompt_to_json_value(prompt));
    EXPECT_EQ(from_value.request, prompt.request);
    EXPECT_EQ(prompt_layout(from_value), layout);
    const PromptSpec from_text = parse_prompt_spec(PromptFileFormat::Json, prompt_layout(prompt));
    EXPECT_EQ(from_text.request, prompt.request);
    EXPECT_EQ(prompt_layout(from_text), layout);
  }
}

TEST(PromptCardLayout, ChangedPromptIsWrittenInNativeForm) {
  PromptSpec prompt = read_prompt_card_spec(
      Json::parse(R"({"provider": "openai", "model": "gpt-4o", "messages": [{"role": "user", "content": "Hi"}]})"));
  prompt.model = "gpt-4o-mini";
  EXPECT_EQ(prompt_layout(prompt), R"({"provider":"openai","model":"gpt-4o-mini","format":"chat_completion",)"
                                   R"("body":{"messages":[{"role":"user","content":"Hi"}]}})");
}

TEST(PromptCardLayout, PromptWithoutFormatCannotBeWritten) {
  const PromptSpec prompt = embeddings_prompt();
  EXPECT_EQ(prompt_write_failure([&] { authored_prompt_to_json_value(prompt); }), kNoPromptFormat);
  std::string text = "kept";
  EXPECT_EQ(prompt_write_failure([&] { write_authored_prompt_json(prompt, text); }), kNoPromptFormat);
  EXPECT_EQ(text, "kept");
}

constexpr const char* kMaximalAgent = R"({
  "verified_by": [{"on_failure": [{"sibling": {"version": "1.0.0", "name": "pager", "kind": "Operator"}},
                                  {"kind": "notify", "channel": ["slack", "ops-slack", "C1", "down"]}],
                   "runs_on": {"kind": "observations_ready"},
                   "verifier": "verifiers/quality.yaml"}],
  "run_config": {"timeout_ms": 60000, "session_recent_limit": 20, "tool_concurrency_cap": 4, "max_iterations": 8},
  "tool_names": ["search", "fetch"],
  "execution_route": {"deployment": "prod-gateway", "kind": "velk_gateway"},
  "prompt": PROMPT})";

std::string agent_input(const std::string& prompt) {
  std::string text = kMaximalAgent;
  text.replace(text.find("PROMPT"), 6, prompt);
  return text;
}

AgentSpec agent_from(const std::string& text) { return record::read_from_value<AgentSpec>(Json::parse(text)); }

TEST(AgentLayout, MaximalSpec) {
  const AgentSpec agent = agent_from(agent_input(kNativePromptCard));
  const std::string layout =
      std::string(R"({"prompt":)") + kNativePromptLayout +
      R"(,"execution_route":{"kind":"velk_gateway","deployment":"prod-gateway"},"tool_names":["search","fetch"],)"
      R"("run_config":{"max_iterations":8,"tool_concurrency_cap":4,"session_recent_limit":20,"timeout_ms":60000},)"
      R"("verified_by":[{"verifier":"verifiers/quality.yaml","runs_on":{"kind":"observations_ready"},)"
      R"("on_failure":[{"sibling":{"kind":"Operator","name":"pager","version":"1.0.0"}},)"
      R"({"kind":"notify","channel":{"kind":"slack","connection":"ops-slack","channel_id":"C1","text":"down"}}]}]})";
  expect_written_layout(agent, layout);
  expect_reads_back(agent);
  EXPECT_EQ(agent_spec_to_json_value(agent).dump(), layout);
  std::string text = "x";
  write_agent_spec_json(agent, text);
  EXPECT_EQ(text, "x" + layout);
}

TEST(AgentLayout, PromptFormsAndLeftOutMembers) {
  const struct {
    std::string input;
    std::string layout;
  } cases[] = {
      {R"({"execution_route": {"kind": "native"}, "tool_names": [], "run_config": {}, "verified_by": [],
           "prompt": {"uid": "01890a5d-ac96-774b-bcce-b302099a8057", "space": "team", "version": "1.0.0",
                      "name": "greeter", "kind": "Prompt"}})",
       R"({"prompt":{"kind":"Prompt","name":"greeter","version":"1.0.0","space":"team",)"
       R"("uid":"01890a5d-ac96-774b-bcce-b302099a8057"},"execution_route":{"kind":"native"}})"},
      {R"({"execution_route": ["native"], "prompt": {"sibling": ["Prompt", "greeter", "1.0.0"]},
           "run_config": {"timeout_ms": 5}})",
       R"({"prompt":{"sibling":{"kind":"Prompt","name":"greeter","version":"1.0.0"}},)"
       R"("execution_route":{"kind":"native"},"run_config":{"timeout_ms":5}})"},
      {R"({"execution_route": {"kind": "native"}, "prompt": "prompts/greeter.yaml",
           "run_config": {"max_iterations": 4294967295, "tool_concurrency_cap": 18446744073709551615}})",
       R"({"prompt":"prompts/greeter.yaml","execution_route":{"kind":"native"},)"
       R"("run_config":{"max_iterations":4294967295,"tool_concurrency_cap":18446744073709551615}})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const AgentSpec agent = agent_from(c.input);
    expect_written_layout(agent, c.layout);
    expect_reads_back(agent);
  }
}

// Every form fails alike.
void expect_agent_write_failure(const AgentSpec& agent, std::string_view message) {
  EXPECT_EQ(prompt_write_failure([&] { agent_spec_to_json_value(agent); }), message);
  EXPECT_EQ(prompt_write_failure([&] { record::write_text(agent); }), message);
  EXPECT_EQ(prompt_write_failure([&] { record::write_yaml(agent); }), message);
}

TEST(AgentLayout, PathsThatAreNotUtf8FailTheWrite) {
  const std::string bad_path = "prompts/\xff.yaml";
  AgentSpec agent = agent_from(agent_input(kNativePromptCard));
  agent.prompt.form = PathRef{bad_path};
  expect_agent_write_failure(agent, "path contains invalid UTF-8 characters");
  agent = agent_from(agent_input(kNativePromptCard));
  agent.verified_by[0].on_failure.push_back(InlineOperatorRef{PathRef{bad_path}});
  expect_agent_write_failure(agent, "path contains invalid UTF-8 characters");
  agent = agent_from(agent_input(kNativePromptCard));
  agent.verified_by[0].runs_on = InlineTriggerRef{PathRef{bad_path}};
  expect_agent_write_failure(agent, "path contains invalid UTF-8 characters");
  agent.verified_by[0].runs_on.reset();
  agent.prompt.form = embeddings_prompt();
  expect_agent_write_failure(agent, kNoPromptFormat);
}

TEST(AgentPromptLayout, MaximalSpecsInYaml) {
  EXPECT_EQ(record::write_yaml(agent_from(agent_input(kNativePromptCard))),
            "prompt:\n"
            "  provider: openai\n"
            "  model: gpt-4o\n"
            "  format: chat_completion\n"
            "  body:\n"
            "    messages:\n"
            "    - role: user\n"
            "      content: Hello {{who}}\n"
            "execution_route:\n"
            "  kind: velk_gateway\n"
            "  deployment: prod-gateway\n"
            "tool_names:\n"
            "- search\n"
            "- fetch\n"
            "run_config:\n"
            "  max_iterations: 8\n"
            "  tool_concurrency_cap: 4\n"
            "  session_recent_limit: 20\n"
            "  timeout_ms: 60000\n"
            "verified_by:\n"
            "- verifier: verifiers/quality.yaml\n"
            "  runs_on:\n"
            "    kind: observations_ready\n"
            "  on_failure:\n"
            "  - sibling:\n"
            "      kind: Operator\n"
            "      name: pager\n"
            "      version: 1.0.0\n"
            "  - kind: notify\n"
            "    channel:\n"
            "      kind: slack\n"
            "      connection: ops-slack\n"
            "      channel_id: C1\n"
            "      text: down\n");
  AuthoredPrompt not_finite = authored_from(kPortablePromptCard);
  not_finite.settings->temperature = std::numeric_limits<double>::quiet_NaN();
  not_finite.settings->top_p = std::numeric_limits<double>::infinity();
  not_finite.settings->presence_penalty = -std::numeric_limits<double>::infinity();
  EXPECT_EQ(record::write_yaml(not_finite),
            "provider: openai\n"
            "model: gpt-4o\n"
            "system: Be brief.\n"
            "messages:\n"
            "- role: user\n"
            "  content: Hello {{who}}\n"
            "- role: assistant\n"
            "  content: Hi.\n"
            "- role: user\n"
            "  content:\n"
            "  - type: text\n"
            "    text: 'Look:'\n"
            "  - type: image\n"
            "    source: ${media:chart}\n"
            "settings:\n"
            "  temperature: .nan\n"
            "  top_p: .inf\n"
            "  max_output_tokens: 256\n"
            "  stop_sequences:\n"
            "  - END\n"
            "  seed: -7\n"
            "  presence_penalty: -.inf\n"
            "  frequency_penalty: -0.5\n"
            "response_format:\n"
            "  type: object\n"
            "  properties:\n"
            "    answer:\n"
            "      type: string\n");
}

TEST(AgentPromptLayout, CardsThroughEveryForm) {
  expect_spec_forms({{CardKind::Agent, agent_from(agent_input(kNativePromptCard))},
                     {CardKind::Agent, agent_from(agent_input(R"("prompts/greeter.yaml")"))},
                     {CardKind::Prompt, read_prompt_card_spec(Json::parse(kPortablePromptCard))},
                     {CardKind::Prompt, read_prompt_card_spec(Json::parse(kNativePromptCard))}});
}

}  // namespace
}  // namespace velk::spec
