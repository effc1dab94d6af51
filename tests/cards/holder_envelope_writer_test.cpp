// Holders' envelopes written straight from their records against the Card
// each holder builds, written by the generic envelope writer: every form
// (compact, indented, YAML, value, the text of str(), the saved files) is
// the same text, or the same failure, for a table of Prompt, Data and
// Model cards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "base/json/json_writer.hpp"
#include "cards/card_str.hpp"
#include "cards/data_card_envelope.hpp"
#include "cards/envelope_writer.hpp"
#include "cards/model_card_envelope.hpp"
#include "cards/model_card_files.hpp"
#include "cards/prompt_card_envelope.hpp"
#include "cards/prompt_card_file.hpp"
#include "drune/embeddings/openai_embeddings_request.hpp"
#include "spec/card/card_spec.hpp"
#include "spec/error/catalogue_failure.hpp"
#include "spec/prompt/parse_prompt_spec.hpp"
#include "support/scratch_directory.hpp"
#include "support/velk_error_outcome.hpp"

namespace velk::cards {
namespace {

constexpr std::string_view kHeldUid = "01890a5d-ac96-774b-bcce-b302099a8057";

// The text `write` gives, or what it failed with.
template <typename Write>
std::string text_or_failure(const Write& write) {
  try {
    return write();
  } catch (const spec::CatalogueFailure& failure) {
    std::ostringstream shown;
    shown << "refused: " << velk::testing::velk_error_outcome(failure.to_velk_error());
    return shown.str();
  } catch (const velk::Failure& failure) {
    return std::string("failed: ") + typeid(failure).name() + ": " + failure.what();
  }
}

std::string file_text_or_missing(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "no file";
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Writes an envelope as a card file into a directory, and gives the files'
// texts.
using SaveInto = std::function<std::vector<std::string>(EnvelopeToWrite, const std::filesystem::path&)>;

// Every form of the envelope `make` gives: a HolderEnvelopeWriter or a Card.
template <typename Make>
std::vector<std::string> every_form(std::string_view class_name, const Make& make, const SaveInto& save,
                                    const std::filesystem::path& directory) {
  std::vector<std::string> forms{
      text_or_failure([&] { return write_card_envelope_json(make()); }),
      text_or_failure([&] { return write_card_document_json(make()); }),
      text_or_failure([&] { return write_card_yaml(make()); }),
      text_or_failure([&] { return json::compact_json_text(write_card_envelope_value(make())); }),
      text_or_failure([&] { return card_str_text(class_name, make); }),
  };
  std::vector<std::string> saved;
  const std::string failure = text_or_failure([&] {
    saved = save(make(), directory);
    return std::string("saved");
  });
  forms.push_back(failure);
  forms.insert(forms.end(), saved.begin(), saved.end());
  return forms;
}

template <typename MakeHeld, typename MakeCard>
void expect_same_forms(std::string_view class_name, const MakeHeld& held, const MakeCard& card, const SaveInto& save,
                       const std::string& label) {
  const velk::testing::ScratchDirectory directory;
  EXPECT_EQ(every_form(class_name, held, save, directory.path() / "held"),
            every_form(class_name, card, save, directory.path() / "card"))
      << label;
}

// --- Prompt cards ---------------------------------------------------------------

PromptCard held_prompt_card(spec::PromptSpec prompt) {
  PromptCard card;
  card.prompt = std::move(prompt);
  card.space = "team";
  card.name = "greeter";
  card.version = "1.2.3";
  card.uid = std::string(kHeldUid);
  return card;
}

spec::PromptSpec held_prompt_of(spec::PromptFileFormat format, std::string_view text) {
  return spec::parse_prompt_spec(format, text);
}

struct HeldPromptCase {
  std::string label;
  PromptCard card;
};

std::vector<HeldPromptCase> held_prompt_cases() {
  using spec::PromptFileFormat;
  const std::string portable =
      R"({"provider":"anthropic","model":"claude-sonnet","system":"You are ${role}.","messages":[)"
      R"({"role":"user","content":"Quote \"this\"\nand ${topic}, caf\u00e9"},{"role":"assistant","content":"ok"}],)"
      R"("settings":{"temperature":0.1,"top_p":0.95,"max_output_tokens":300,"stop_sequences":["END"]}})";
  std::vector<HeldPromptCase> cases;

  PromptCard labelled = held_prompt_card(held_prompt_of(PromptFileFormat::Json, portable));
  labelled.labels = {{"team", "ml"}, {"stage", "dev"}};
  labelled.annotations = {{"note", "line one\nline \"two\": yes"}, {"owner", "\xc3\xa9quipe"}, {"empty", ""}};
  cases.push_back({"portable, with labels and annotations", labelled});

  cases.push_back(
      {"native body", held_prompt_card(held_prompt_of(
                          PromptFileFormat::Json,
                          R"({"provider":"openai","model":"gpt-4o","format":"responses","body":)"
                          R"({"input":"Summarise ${doc}","temperature":0.3,"metadata":{"z":"1","a":"2"}}})"))});

  cases.push_back(
      {"structured output", held_prompt_card(held_prompt_of(
                                PromptFileFormat::Json,
                                R"({"provider":"openai","model":"gpt-4o","messages":[{"role":"user","content":"Hi"}],)"
                                R"("response_format":{"type":"object","properties":{"a":{"type":"string"}},)"
                                R"("required":["a"],"additionalProperties":false}})"))});

  cases.push_back({"non-finite numbers of a YAML body",
                   held_prompt_card(held_prompt_of(PromptFileFormat::Yaml,
                                                   "provider: openai\nmodel: gpt-4o\nformat: chat_completion\n"
                                                   "body: {messages: [{role: user, content: hi}], temperature: .nan, "
                                                   "top_p: .inf}\n"))});

  PromptCard in_code = held_prompt_card(held_prompt_of(PromptFileFormat::Json, portable));
  in_code.prompt.authored.reset();
  in_code.uid.clear();
  cases.push_back({"built in code, without an authored form or a uid", in_code});

  PromptCard other_model = held_prompt_card(held_prompt_of(PromptFileFormat::Json, portable));
  other_model.prompt.model = "claude-opus";
  cases.push_back({"an authored form that no longer gives the prompt", other_model});

  PromptCard not_a_format = held_prompt_card(held_prompt_of(PromptFileFormat::Json, portable));
  not_a_format.name = "ab";
  not_a_format.prompt.request =
      drune::OpenAiEmbeddingsRequest{"text-embedding-3-small", {std::string("hi")}, {}, {}, {}};
  cases.push_back({"a request of no Prompt format, refused before the name", not_a_format});

  PromptCard unnamed = held_prompt_card(held_prompt_of(PromptFileFormat::Json, portable));
  unnamed.name = "Bad Name";
  cases.push_back({"a refused name", unnamed});

  PromptCard not_utf8 = labelled;
  not_utf8.annotations = {{"note", "\xff"}};
  cases.push_back({"an annotation that is not UTF-8, which YAML refuses", not_utf8});
  return cases;
}

std::vector<std::string> save_prompt_files(EnvelopeToWrite envelope, const std::filesystem::path& directory) {
  std::vector<std::string> texts;
  for (const char* name : {"prompt.json", "prompt.yaml"}) {
    texts.push_back(text_or_failure([&] {
      write_prompt_card_file(envelope, directory / name);
      return file_text_or_missing(directory / name);
    }));
  }
  return texts;
}

TEST(HolderEnvelopeWriter, PromptCardsAreWrittenAsTheirCardIs) {
  for (const HeldPromptCase& held : held_prompt_cases()) {
    const CheckedPrompt checked(held.card.prompt);
    expect_same_forms(
        "PromptCard", [&] { return prompt_holder_envelope(held.card, checked); },
        [&] { return build_prompt_card_envelope(held.card); }, save_prompt_files, held.label);
    EXPECT_EQ(text_or_failure([&] { return prompt_card_envelope_json(held.card); }),
              text_or_failure([&] { return write_card_envelope_json(build_prompt_card_envelope(held.card)); }))
        << held.label;
  }
}

// --- Data and Model cards -------------------------------------------------------

DataCard held_data_card(std::string_view spec_json) {
  DataCard card;
  card.space = "team";
  card.name = "rows";
  card.version = "1.0.0";
  card.uid = std::string(kHeldUid);
  card.labels = {{"owner", "ml"}};
  card.annotations = {{"note", "first rows"}};
  card.spec = *spec::deserialize_card_spec(spec::CardKind::Data, Json::parse(spec_json)).get_if<spec::DataSpec>();
  return card;
}

std::vector<std::string> save_data_directory(EnvelopeToWrite envelope, const std::filesystem::path& directory) {
  return {text_or_failure([&] {
    write_data_card_json(envelope, directory);
    return file_text_or_missing(directory / "card.json");
  })};
}

TEST(HolderEnvelopeWriter, DataCardsAreWrittenAsTheirCardIs) {
  const std::string parquet = R"({"interface":{"kind":"Parquet","meta":{"compression":"Zstd","row_group_size":1024}},)"
                              R"("schema":{"columns":[{"name":"id","dtype":"int64","nullable":false},)"
                              R"({"name":"score","dtype":"float64","nullable":true}]},"target_columns":["score"],)"
                              R"("card_refs":[{"kind":"Artifact","space":"team","name":"raw","version":"1.0.0"}],)"
                              R"("stats":{"row_count":3,"col_count":2,"byte_count":4096,"sha256":"ab"}})";
  DataCard bare = held_data_card(parquet);
  bare.uid.clear();
  bare.labels.clear();
  bare.annotations.clear();
  DataCard unwritable_path = held_data_card(parquet);
  unwritable_path.spec.card_refs.emplace_back().form = spec::PathRef{"../raw\xff/card.yaml"};
  DataCard bad_space = held_data_card(parquet);
  bad_space.space = "x";
  const std::vector<std::pair<std::string, DataCard>> cases{
      {"labelled", held_data_card(parquet)},
      {"bare", bare},
      {"a path reference that is not UTF-8", unwritable_path},
      {"a refused space", bad_space},
  };
  for (const auto& [label, card] : cases) {
    expect_same_forms(
        "DataCard", [&, &card = card] { return data_holder_envelope(card, card.spec); },
        [&, &card = card] { return build_data_card_envelope(card); }, save_data_directory, label);
  }
}

spec::FieldSpec held_field(std::string name, std::string dtype) {
  spec::FieldSpec field;
  field.name = std::move(name);
  field.dtype = std::move(dtype);
  return field;
}

ModelCard held_model_card() {
  ModelCard card;
  card.space = "team";
  card.name = "churn";
  card.version = "1.2.3";
  card.uid = std::string(kHeldUid);
  card.labels = {{"stage", "dev"}};
  card.annotations = {{"note", "trained \"nightly\"\n"}};
  card.metadata.interface = spec::model_interface::SklearnMeta{"1.5.0", "LogisticRegression"};
  card.metadata.task_type = spec::TaskType::BinaryClassification;
  card.metadata.signature.inputs = {held_field("age", "float64"), held_field("income", "float64")};
  card.metadata.signature.outputs = {held_field("score", "int64")};
  card.metadata.sample_input = spec::SampleInput{spec::SampleInputKind::Pandas};
  spec::CardRef data;
  data.kind = spec::CardKind::Data;
  data.name = spec::CardName::parse("train");
  data.version = spec::VersionBlock::parse("1.0.0");
  data.space = spec::SpaceName::parse("team");
  card.metadata.card_refs = {data};
  return card;
}

std::vector<std::string> save_model_card_json(EnvelopeToWrite envelope, const std::filesystem::path& directory) {
  return {text_or_failure([&] {
    write_card_json(directory / "card.json", envelope);
    return file_text_or_missing(directory / "card.json");
  })};
}

TEST(HolderEnvelopeWriter, ModelCardsAreWrittenAsTheirCardIs) {
  ModelCard bare = held_model_card();
  bare.uid.clear();
  bare.labels.clear();
  bare.annotations.clear();
  bare.metadata.sample_input.reset();
  ModelCard no_inputs = held_model_card();
  no_inputs.name = "ab";
  no_inputs.metadata.signature.inputs.clear();
  ModelCard bad_version = held_model_card();
  bad_version.version = "1.0";
  const std::vector<std::pair<std::string, ModelCard>> cases{
      {"labelled", held_model_card()},
      {"bare", bare},
      {"a signature without inputs, refused before the name", no_inputs},
      {"a refused version", bad_version},
  };
  for (const auto& [label, card] : cases) {
    expect_same_forms(
        "ModelCard", [&, &card = card] { return model_holder_envelope(card); },
        [&, &card = card] { return build_model_card_envelope(card); }, save_model_card_json, label);
  }
}

}  // namespace
}  // namespace velk::cards
