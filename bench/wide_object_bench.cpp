// An object of 100,000 members through every reader of values: the JSON
// text reader, the three record front ends (text, parsed value, buffered
// value; an OpenAI chat body whose `metadata` holds the members and whose
// own unknown members are as many), YAML to value, and the native body of a
// prompt read from JSON and from YAML. The counter gives the time per
// member; it stays flat as the object grows when reading is linear.
#include <benchmark/benchmark.h>

#include <string>

#include "base/json/json_reader.hpp"
#include "base/record/record.hpp"
#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "drune/openai/chat_request.hpp"
#include "spec/prompt/parse_prompt_spec.hpp"

namespace velk::bench {
namespace {

// "p0":0,"p1":1,... with `prefix` before each name, `count` members.
std::string json_members(const std::string& prefix, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += ',';
    text += '"' + prefix + std::to_string(i) + "\":" + std::to_string(i);
  }
  return text;
}

// p0: 0 ... one member a line, indented by `indent`.
std::string yaml_members(const std::string& prefix, int count, const std::string& indent) {
  std::string text;
  for (int i = 0; i < count; ++i) text += indent + prefix + std::to_string(i) + ": " + std::to_string(i) + "\n";
  return text;
}

// A chat body without its model (a prompt names the model beside its body).
std::string chat_body_members(int count) {
  return R"("messages":[{"role":"user","content":"Hi"}],"metadata":{)" + json_members("k", count) + "}," +
         json_members("x", count);
}

std::string chat_body(int count) { return R"({"model":"m",)" + chat_body_members(count) + "}"; }

void per_member(benchmark::State& state, int members) {
  state.counters["per_member"] =
      benchmark::Counter(static_cast<double>(members) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_JsonTextReader(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string text = "{" + json_members("k", count) + "}";
  for (auto _ : state) benchmark::DoNotOptimize(json::parse_json_text(text));
  per_member(state, count);
}

void BM_RecordTextSource(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string text = chat_body(count);
  for (auto _ : state) benchmark::DoNotOptimize(record::read_from_text<drune::OpenAiChatRequest>(text));
  per_member(state, 2 * count);
}

void BM_RecordParsedSource(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Json value = json::parse_json_text(chat_body(count));
  for (auto _ : state) benchmark::DoNotOptimize(record::read_from_value<drune::OpenAiChatRequest>(value));
  per_member(state, 2 * count);
}

void BM_RecordBufferedSource(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const record::Content content = record::content_from_json(json::parse_json_text(chat_body(count)));
  for (auto _ : state) benchmark::DoNotOptimize(record::read_from_buffered<drune::OpenAiChatRequest>(content));
  per_member(state, 2 * count);
}

void BM_YamlToValue(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string text = yaml_members("k", count, "");
  for (auto _ : state) {
    yaml::DocumentStream stream(text);
    benchmark::DoNotOptimize(record::read_from_yaml<Json>(*stream.next(), record::YamlScalars::AsWritten));
  }
  per_member(state, count);
}

void BM_NativePromptBodyJson(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string text =
      R"({"provider":"openai","model":"m","format":"chat_completion","body":{)" + chat_body_members(count) + "}}";
  for (auto _ : state) benchmark::DoNotOptimize(spec::parse_prompt_spec(spec::PromptFileFormat::Json, text));
  per_member(state, 2 * count);
}

void BM_NativePromptBodyYaml(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string text =
      "provider: openai\nmodel: m\nformat: chat_completion\nbody:\n"
      "  messages:\n    - role: user\n      content: Hi\n  metadata:\n" +
      yaml_members("k", count, "    ") + yaml_members("x", count, "  ");
  for (auto _ : state) benchmark::DoNotOptimize(spec::parse_prompt_spec(spec::PromptFileFormat::Yaml, text));
  per_member(state, 2 * count);
}

constexpr int kSmall = 10000;
constexpr int kWide = 100000;

BENCHMARK(BM_JsonTextReader)->Arg(kSmall)->Arg(kWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordTextSource)->Arg(kSmall)->Arg(kWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordParsedSource)->Arg(kSmall)->Arg(kWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordBufferedSource)->Arg(kSmall)->Arg(kWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YamlToValue)->Arg(kSmall)->Arg(kWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativePromptBodyJson)->Arg(kSmall)->Arg(kWide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NativePromptBodyYaml)->Arg(kSmall)->Arg(kWide)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velk::bench
