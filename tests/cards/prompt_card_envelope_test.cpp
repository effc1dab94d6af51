// A Prompt card held apart from its envelope: the envelope it becomes (the
// order of its checks), the card an envelope gives back, and the prompt
// card files it is saved as.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cards/envelope_readers.hpp"
#include "cards/envelope_writer.hpp"
#include "cards/prompt_card_envelope.hpp"
#include "cards/prompt_card_file.hpp"
#include "drune/embeddings/openai_embeddings_request.hpp"
#include "spec/prompt/parse_prompt_spec.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::cards {
namespace {

using velk::testing::VelkErrorOutcome;

constexpr std::string_view kGreeterUid = "01890a5d-ac96-774b-bcce-b302099a8057";

spec::PromptSpec prompt_of(std::string_view authored_json) {
  return spec::parse_prompt_spec(spec::PromptFileFormat::Json, authored_json);
}

PromptCard valid_card() {
  PromptCard card;
  card.prompt = prompt_of(R"({"provider":"openai","model":"gpt-4o","messages":[{"role":"user","content":"Hi"}]})");
  card.space = "team";
  card.name = "greeter";
  card.version = "1.2.3";
  card.uid = std::string(kGreeterUid);
  card.labels = {{"stage", "dev"}};
  card.annotations = {{"note", "hello there"}};
  return card;
}

std::string read_text(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST(PromptCardEnvelope, WritesTheHolderMembersOnly) {
  EXPECT_EQ(prompt_card_envelope_json(valid_card()),
            R"({"apiVersion":"velk/v1","kind":"Prompt","metadata":{"name":"greeter","version":"1.2.3",)"
            R"("space":"team","uid":"01890a5d-ac96-774b-bcce-b302099a8057","labels":{"stage":"dev"},)"
            R"("annotations":{"note":"hello there"}},"spec":{"provider":"openai","model":"gpt-4o",)"
            R"("messages":[{"role":"user","content":"Hi"}]},"relationships":{}})");
  PromptCard bare = valid_card();
  bare.uid.clear();
  bare.labels.clear();
  bare.annotations.clear();
  EXPECT_EQ(write_card_envelope_value(build_prompt_card_envelope(bare))["metadata"],
            Json::parse(R"({"name":"greeter","version":"1.2.3","space":"team"})"));
}

TEST(PromptCardEnvelope, ChecksThePromptThenTheIdentityInOrder) {
  const auto outcome = [](const PromptCard& card) {
    return velk::testing::velk_error_outcome_of([&] { build_prompt_card_envelope(card); }, "built");
  };
  PromptCard card = valid_card();
  card.name = "ab";
  card.space = "x";
  EXPECT_EQ(outcome(card),
            (VelkErrorOutcome{"VELK_SPEC_400_VALIDATION", "invalid card name: ab",
                              Json::parse(R"({"field":"name","value":"ab",)"
                                          R"("source":"identifier must match [a-z][a-z0-9_-]{2,63}"})")}))
      << "the name is reported before the space";
  card = valid_card();
  card.version = "1.0";
  EXPECT_EQ(outcome(card).message, "invalid card version: 1.0");
  card = valid_card();
  card.space.clear();
  EXPECT_EQ(outcome(card), (VelkErrorOutcome{"VELK_SPEC_400_VALIDATION", "card space is required and cannot be empty",
                                             Json{{"field", "space"}}}));
  card = valid_card();
  card.uid = "0f1b8a8e-9a34-4c6b-8f42-6d3b1f0c2a11";  // a version 4 UUID
  EXPECT_EQ(outcome(card).message, "invalid card uid: 0f1b8a8e-9a34-4c6b-8f42-6d3b1f0c2a11");
  EXPECT_EQ(outcome(card).details["source"], "identifier must be a UUIDv7");

  // A prompt that is no card spec fails before the name.
  card = valid_card();
  card.name = "";
  card.prompt.request = drune::OpenAiEmbeddingsRequest{"text-embedding-3-small", {std::string("hi")}, {}, {}, {}};
  EXPECT_EQ(outcome(card),
            (VelkErrorOutcome{
                "VELK_PROMPT_400_INVALID", "invalid prompt field format: this request kind is not a Prompt format",
                Json::parse(R"({"field":"format","source":"this request kind is not a Prompt format"})")}));
  // The reference needs the identity alone.
  card.name = "greeter";
  EXPECT_EQ(fmt_card_ref(holder_card_ref(spec::CardKind::Prompt, card)),
            "team/Prompt/greeter@1.2.3#" + std::string(kGreeterUid));
}

TEST(PromptCardEnvelope, RebuildsTheCardAndDropsWhatItDoesNotKeep) {
  const std::string text =
      R"({"apiVersion":"velk/v1","kind":"Prompt","metadata":{"name":"greeter","version":"1.2.3","space":"team",)"
      R"("uid":"01890a5d-ac96-774b-bcce-b302099a8057","labels":{"stage":"dev"},"spec_hash":"abc",)"
      R"("bump":"minor"},"spec":{"provider":"openai","model":"gpt-4o","messages":[{"role":"user","content":"Hi"}]},)"
      R"("relationships":{"outbound":[]},"status":{"phase":"ready"}})";
  PromptCard card = prompt_card_from_envelope(read_card_envelope_json(text));
  EXPECT_EQ(card.name, "greeter");
  EXPECT_EQ(card.space, "team");
  EXPECT_EQ(card.version, "1.2.3");
  EXPECT_EQ(card.uid, kGreeterUid);
  EXPECT_EQ(card.labels, (spec::LabelMap{{"stage", "dev"}}));
  EXPECT_EQ(prompt_card_envelope_json(card),
            R"({"apiVersion":"velk/v1","kind":"Prompt","metadata":{"name":"greeter","version":"1.2.3",)"
            R"("space":"team","uid":"01890a5d-ac96-774b-bcce-b302099a8057","labels":{"stage":"dev"}},)"
            R"("spec":{"provider":"openai","model":"gpt-4o","messages":[{"role":"user","content":"Hi"}]},)"
            R"("relationships":{}})");
}

TEST(PromptCardEnvelope, RefusesEnvelopesThatAreNoPromptCard) {
  const std::string spec_member =
      R"("spec":{"provider":"openai","model":"gpt-4o","messages":[{"role":"user","content":"Hi"}]})";
  const auto outcome = [](const std::string& text) {
    return velk::testing::velk_error_outcome_of([&] { prompt_card_from_envelope(read_card_envelope_json(text)); },
                                                "read");
  };
  const std::string full_metadata =
      R"("metadata":{"name":"greeter","version":"1.2.3","space":"team","uid":"01890a5d-ac96-774b-bcce-b302099a8057"})";
  EXPECT_EQ(outcome(R"({"kind":"Policy",)" + full_metadata + R"(,"spec":{"description":"rules"}})"),
            (VelkErrorOutcome{"VELK_SPEC_400_VALIDATION", "PromptCard JSON must use apiVersion velk/v1 and kind Prompt",
                              Json::parse(R"({"apiVersion":"velk/v1","kind":"Policy"})")}));
  EXPECT_EQ(outcome(R"({"kind":"Prompt","metadata":{"name":"greeter","version":"1.2.3","uid":")" +
                    std::string(kGreeterUid) + R"("},)" + spec_member + "}"),
            (VelkErrorOutcome{"VELK_SPEC_400_VALIDATION", "PromptCard envelope missing space in metadata", Json()}));
  EXPECT_EQ(outcome(R"({"kind":"Prompt","metadata":{"name":"greeter","version":"1.2.3","space":"team"},)" +
                    spec_member + "}"),
            (VelkErrorOutcome{"VELK_SPEC_400_VALIDATION", "PromptCard envelope missing uid in metadata", Json()}));
  EXPECT_EQ(outcome(R"({"kind":"Prompt","metadata":{"name":"greeter","version":"1.2","space":"team","uid":")" +
                    std::string(kGreeterUid) + R"("},)" + spec_member + "}"),
            (VelkErrorOutcome{"VELK_SPEC_400_VALIDATION", "PromptCard envelope missing resolved version pin", Json()}));
  EXPECT_EQ(outcome(R"({"kind":"Prompt","metadata":{"name":"greeter","space":"team","uid":")" +
                    std::string(kGreeterUid) + R"("},)" + spec_member + "}")
                .message,
            "PromptCard envelope missing resolved version pin");
}

TEST(PromptCardFileWriter, WritesJsonAndYamlThatReadBack) {
  const velk::testing::ScratchDirectory directory;
  const PromptCard card = valid_card();
  const auto json_path = directory.path() / "nested" / "deeper" / "prompt.json";
  save_prompt_card_file(card, json_path);
  const std::string json = read_text(json_path);
  EXPECT_EQ(json.substr(0, 28), "{\n  \"apiVersion\": \"velk/v1\",");
  EXPECT_NE(json.back(), '\n');
  EXPECT_EQ(json, write_card_document_json(build_prompt_card_envelope(card)));

  const auto yaml_path = directory.path() / "PROMPT.YML";
  save_prompt_card_file(card, yaml_path);
  EXPECT_EQ(read_text(yaml_path), write_card_yaml(build_prompt_card_envelope(card)));

  for (const auto& path : {json_path, yaml_path}) {
    const PromptCard back = prompt_card_from_envelope(read_prompt_card_file(path));
    EXPECT_EQ(prompt_card_envelope_json(back), prompt_card_envelope_json(card)) << path;
  }
}

TEST(PromptCardFileWriter, ReplacesAFileWholeThroughATemporarySibling) {
  const velk::testing::ScratchDirectory directory;
  const auto path = directory.write("prompt.json", std::string(10000, 'x'));
  ::chmod(path.c_str(), 0640);
  save_prompt_card_file(valid_card(), path);
  EXPECT_EQ(read_text(path), write_card_document_json(build_prompt_card_envelope(valid_card())));
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u) << "the file keeps its mode";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"prompt.json"}) << "no temporary file is left";
}

TEST(PromptCardFileWriter, Refusals) {
  const velk::testing::ScratchDirectory directory;
  const auto outcome = [](const PromptCard& card, const std::filesystem::path& path) {
    return velk::testing::velk_error_outcome_of([&] { save_prompt_card_file(card, path); }, "saved");
  };
  EXPECT_EQ(
      outcome(valid_card(), directory.path() / "out" / "prompt.txt"),
      (VelkErrorOutcome{"VELK_PROMPT_400_LOADER_BAD_EXTENSION",
                        R"(prompt card loader extension is unsupported: Some("txt"))", Json{{"extension", "txt"}}}));
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "out")) << "nothing is created for a bad extension";

  PromptCard unnamed = valid_card();
  unnamed.name = "ab";
  EXPECT_EQ(outcome(unnamed, directory.path() / "prompt.txt").message, "invalid card name: ab")
      << "the card is checked before the path";

  const auto file = directory.write("plain", "x");
  const std::string parent = file.string();
  const VelkErrorOutcome under_file = outcome(valid_card(), file / "prompt.json");
  EXPECT_EQ(under_file.code, "VELK_PROMPT_500_LOADER_IO");
  EXPECT_EQ(under_file.details["path"], parent);
  EXPECT_EQ(under_file.message,
            "prompt card loader IO failure at " + parent + ": " + under_file.details["source"].get<std::string>());

  // Texts from Python are UTF-8; one that is not cannot be emitted as YAML.
  PromptCard not_utf8 = valid_card();
  not_utf8.annotations = {{"note", "\xff"}};
  const VelkErrorOutcome unwritable = outcome(not_utf8, directory.path() / "new" / "prompt.yaml");
  EXPECT_EQ(unwritable.code, "VELK_SPEC_500_INTERNAL");
  EXPECT_EQ(unwritable.message, "failed to serialize prompt card YAML");
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "new")) << "nothing is created when writing fails";

  const auto folder = directory.make_dir("taken.json");
  const VelkErrorOutcome onto_folder = outcome(valid_card(), folder);
  EXPECT_EQ(onto_folder.code, "VELK_PROMPT_500_LOADER_IO");
  EXPECT_EQ(onto_folder.details["path"], folder.string());
}

}  // namespace
}  // namespace velk::cards
