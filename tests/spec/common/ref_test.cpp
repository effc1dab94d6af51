#include <gtest/gtest.h>

#include <string>

#include "base/record/record.hpp"
#include "spec/common/inlineable_ref.hpp"
#include "spec/common/ref.hpp"

namespace velk::spec {
namespace {

const Json kChurn = {{"kind", "Model"}, {"name", "churn-model"}, {"version", "1.2.0"}};

std::string ref_reading(const Json& value) {
  try {
    const Ref ref = record::read_from_value<Ref>(value);
    if (const auto* card = std::get_if<CardRef>(&ref.form)) return "card " + fmt_card_ref(*card);
    if (const auto* sibling = std::get_if<SiblingRef>(&ref.form)) return "sibling " + fmt_card_ref(sibling->sibling);
    return "path '" + std::get<PathRef>(ref.form).path + "'";
  } catch (const ReadError& error) {
    return error.what();
  }
}

TEST(Ref, FormsTriedInOrder) {
  Json card_and_sibling = kChurn;
  card_and_sibling["sibling"] = Json{{"kind", "Data"}, {"name", "rows"}, {"version", "1.0.0"}};
  const std::string no_match = "data did not match any variant of untagged enum Ref";
  const std::pair<Json, std::string> cases[] = {
      {kChurn, "card <missing-space>/Model/churn-model@1.2.0"},
      {Json::array({"Model", "churn-model", "1.2.0"}), "card <missing-space>/Model/churn-model@1.2.0"},
      {card_and_sibling, "card <missing-space>/Model/churn-model@1.2.0"},
      {Json{{"sibling", kChurn}, {"note", 1}}, "sibling <missing-space>/Model/churn-model@1.2.0"},
      {Json{{"sibling", Json::array({"Model", "churn-model", "1.2.0"})}},
       "sibling <missing-space>/Model/churn-model@1.2.0"},
      {"space/Model/churn@1.0.0", "path 'space/Model/churn@1.0.0'"},
      {"", "path ''"},
      {Json(nullptr), no_match},
      {true, no_match},
      {7, no_match},
      {Json::object(), no_match},
      {Json{{"sibling", "cards/churn.yaml"}}, no_match},
      {Json::array({"Model", "churn-model"}), no_match},
      // The sibling form is an object only.
      {Json::array({kChurn}), no_match},
      {Json{{"kind", "Model"}, {"name", "Churn"}, {"version", "1.2.0"}}, no_match},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(ref_reading(value), expected) << value.dump();
  }
}

TEST(Ref, SiblingReaderTexts) {
  const auto failure = [](const Json& value) {
    try {
      record::ParsedSource source(value, record::Form::Buffered, record::kJsonFlavour);
      read_sibling_ref(source);
      return std::string("read");
    } catch (const ReadError& error) {
      return std::string(error.what());
    }
  };
  EXPECT_EQ(failure(Json::array({kChurn})), "invalid type: sequence, expected struct variant Ref::Sibling");
  EXPECT_EQ(failure(Json{{"other", 1}}), "missing field `sibling`");
  EXPECT_EQ(failure(Json{{"sibling", Json{{"kind", "Model"}, {"name", "ab"}, {"version", "1.0.0"}}}}),
            "identifier must match [a-z][a-z0-9_-]{2,63}");
  EXPECT_EQ(failure(Json{{"sibling", kChurn}}), "read");
}

TEST(Ref, WritesEachFormBack) {
  for (const Json& value : {kChurn, Json{{"sibling", kChurn}}, Json("cards/a.yaml"), Json("")}) {
    EXPECT_EQ(record::write_value(record::read_from_value<Ref>(value)), value);
  }
}

TEST(Ref, ReadThroughTextAndListMembers) {
  const auto refs = record::read_from_text<std::vector<Ref>>(R"([{"sibling": ["Data", "rows", "1.0.0"]}, "a.yaml"])");
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<SiblingRef>(refs[0].form));
  EXPECT_EQ(std::get<PathRef>(refs[1].form).path, "a.yaml");
}

TEST(Ref, RepeatedMembersInTextAreRefused) {
  const auto failure = [](std::string_view text) {
    try {
      record::read_from_text<Ref>(text);
      return std::string("read");
    } catch (const ReadError& error) {
      return error.message();
    }
  };
  const std::string no_match = "data did not match any variant of untagged enum Ref";
  EXPECT_EQ(failure(R"({"kind": "Model", "name": "churn", "version": "1.0.0"})"), "read");
  EXPECT_EQ(failure(R"({"kind": "Model", "kind": "Model", "name": "churn", "version": "1.0.0"})"), no_match);
  const std::string sibling = R"({"kind": "Model", "name": "churn", "version": "1.0.0"})";
  EXPECT_EQ(failure("{\"sibling\": " + sibling + ", \"sibling\": " + sibling + "}"), no_match);
  EXPECT_EQ(failure("{\"sibling\": " + sibling + ", \"other\": 1}"), "read");
}

TEST(Ref, ListStopsAtFirstBadReference) {
  const auto failure = [](const Json& value) {
    try {
      return std::to_string(record::read_from_value<std::vector<Ref>>(value).size());
    } catch (const ReadError& error) {
      return std::string(error.what());
    }
  };
  EXPECT_EQ(failure(Json::array({"a.yaml", kChurn})), "2");
  EXPECT_EQ(failure(Json::array()), "0");
  EXPECT_EQ(failure(Json::array({"a.yaml", 3, nullptr})), "data did not match any variant of untagged enum Ref");
  EXPECT_EQ(failure(Json(nullptr)), "invalid type: null, expected a sequence");
  EXPECT_EQ(failure(Json::object()), "invalid type: map, expected a sequence");
}

// A small inline body standing in for a card's spec: one required text.
struct Note {
  std::string text;
};

const record::RecordSpec& describe(record::Tag<Note>) {
  using namespace velk::record;
  static const RecordSpec spec("Note", Unknown::Refuse, {required<&Note::text>("text")});
  return spec;
}

TEST(InlineableRef, BodyTriedAfterReferencesAndBeforePath) {
  using Codec = InlineableRefCodec<Note>;
  const auto form_of = [](const Json& value) {
    try {
      const auto ref = record::read_from_value<InlineableRef<Note>, Codec>(value);
      if (std::holds_alternative<CardRef>(ref.form)) return std::string("card");
      if (std::holds_alternative<SiblingRef>(ref.form)) return std::string("sibling");
      if (const auto* note = std::get_if<Note>(&ref.form)) return "inline " + note->text;
      return "path " + std::get<PathRef>(ref.form).path;
    } catch (const ReadError& error) {
      return std::string(error.what());
    }
  };
  Json card_with_body = kChurn;
  card_with_body["text"] = "x";
  const std::string no_match = "data did not match any variant of untagged enum InlineableRef";
  const std::pair<Json, std::string> cases[] = {
      {card_with_body, "card"},
      {Json{{"sibling", kChurn}}, "sibling"},
      {Json{{"text", "hello"}}, "inline hello"},
      {"p.yaml", "path p.yaml"},
      {Json{{"text", "hello"}, {"extra", 1}}, no_match},
      {Json::object(), no_match},
      {Json(nullptr), no_match},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(form_of(value), expected) << value.dump();
  }
  EXPECT_EQ((record::write_value<InlineableRef<Note>, Codec>({Note{"hi"}})), (Json{{"text", "hi"}}));
}

}  // namespace
}  // namespace velk::spec
