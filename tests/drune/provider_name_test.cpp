#include "drune/provider_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace velk::drune {
namespace {

using Kind = ProviderName::Kind;

const std::string kLowercaseRefusal = " must be a built-in or a lowercase registered name";

TEST(ProviderNameTest, ParsesIdsAndRefusesOthers) {
  struct NameCase {
    std::string id;
    Kind kind;
    std::string refusal;  // empty: accepted
  };
  const std::string long_name(5000, 'a');
  const NameCase cases[] = {
      {"openai", Kind::OpenAi, ""},
      {"anthropic", Kind::Anthropic, ""},
      {"google", Kind::Google, ""},
      {"vertex", Kind::Vertex, ""},
      {"kuv", Kind::Kuv, ""},
      {"my-provider_2", Kind::Custom, ""},
      {"7up", Kind::Custom, ""},
      {"x", Kind::Custom, ""},
      {long_name, Kind::Custom, ""},
      {"gemini", Kind::Custom,
       "provider `gemini` is the gateway's built-in id; a Gemini Prompt names provider `google`"},
      {"Gemini", Kind::Custom, "provider `Gemini`" + kLowercaseRefusal},
      {"OpenAI", Kind::Custom, "provider `OpenAI`" + kLowercaseRefusal},
      {" openai", Kind::Custom, "provider ` openai`" + kLowercaseRefusal},
      {"kuv ", Kind::Custom, "provider `kuv `" + kLowercaseRefusal},
      {"-lead", Kind::Custom, "provider `-lead`" + kLowercaseRefusal},
      {"_lead", Kind::Custom, "provider `_lead`" + kLowercaseRefusal},
      {"a.b", Kind::Custom, "provider `a.b`" + kLowercaseRefusal},
      {"a b", Kind::Custom, "provider `a b`" + kLowercaseRefusal},
      {"caf\xc3\xa9", Kind::Custom, "provider `caf\xc3\xa9`" + kLowercaseRefusal},
      {"", Kind::Custom, "provider ``" + kLowercaseRefusal},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.refusal.empty()) {
      const auto name = parse_provider_name(c.id);
      EXPECT_EQ(name.kind, c.kind);
      EXPECT_EQ(name.id(), c.id);
      EXPECT_EQ(name.custom_name, c.kind == Kind::Custom ? c.id : "");
    } else {
      try {
        static_cast<void>(parse_provider_name(c.id));
        ADD_FAILURE() << "accepted";
      } catch (const ProviderNameError& error) {
        EXPECT_EQ(error.what(), c.refusal);
      }
    }
  }
}

TEST(ProviderNameTest, ReadsAndWritesJsonStrings) {
  EXPECT_EQ(record::write_text(ProviderName{Kind::Kuv, {}}), "\"kuv\"");
  const auto custom = ProviderName::custom("team-llm");
  EXPECT_EQ(record::read_from_text<ProviderName>(record::write_text(custom)), custom);
  EXPECT_EQ(record::read_from_value<ProviderName>(Json("vertex")), (ProviderName{Kind::Vertex, {}}));

  try {
    static_cast<void>(record::read_from_text<ProviderName>("\n  \"Big\""));
    ADD_FAILURE() << "accepted";
  } catch (const ReadError& error) {
    EXPECT_EQ(std::string(error.what()),
              "provider `Big` must be a built-in or a lowercase registered name at line 2 column 7");
  }
  try {
    static_cast<void>(record::read_from_value<ProviderName>(Json(3)));
    ADD_FAILURE() << "accepted";
  } catch (const ReadError& error) {
    EXPECT_EQ(std::string(error.what()), "invalid type: integer `3`, expected a string");
  }
}

}  // namespace
}  // namespace velk::drune
