#include "spec/prompt/prompt_slot_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "base/failure/read_error.hpp"

namespace velk::spec {
namespace {

constexpr std::string_view kSlotTextNoForm = "data did not match any variant of untagged enum InlineableRef";
constexpr std::string_view kSlotTextUid = "01890a5d-ac96-774b-bcce-b302099a8057";

std::string slot_text_failure(std::string_view text) {
  try {
    read_prompt_slot_text(text);
  } catch (const ReadError& error) {
    return error.what();
  }
  return "read";
}

TEST(PromptSlotText, EachFormInItsOrder) {
  enum Form { Card, Sibling, Inline, Path };
  const struct {
    std::string text;
    Form form;
  } cases[] = {
      {R"({"kind": "Prompt", "name": "greeter", "version": "1.2.0", "space": "team"})", Card},
      {R"(["Prompt", "greeter", "1.2.0"])", Card},
      {R"(["Prompt", "greeter", "1.2.0", "team", ")" + std::string(kSlotTextUid) + R"("])", Card},
      // A card reference that also names a provider and model is still a card reference.
      {R"({"kind": "Prompt", "name": "greeter", "version": "1.2.0", "provider": "openai", "model": "m"})", Card},
      {R"({"note": 1, "sibling": {"kind": "Prompt", "name": "greeter", "version": "1.2.0"}})", Sibling},
      {R"({"provider": "openai", "model": "gpt-4o", "messages": [{"role": "user", "content": "hi"}]})", Inline},
      {R"(["openai", "gpt-4o", null, null, "Be brief."])", Inline},
      {R"("prompts/greeter.yaml")", Path},
      {" \t\"\"\r\n ", Path},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_prompt_slot_text(c.text).form.index(), static_cast<std::size_t>(c.form)) << c.text;
  }
  const auto sibling = read_prompt_slot_text(cases[4].text);
  EXPECT_EQ(std::get<SiblingRef>(sibling.form).sibling.name.text(), "greeter");
  EXPECT_EQ(std::get<PathRef>(read_prompt_slot_text(cases[7].text).form).path, "prompts/greeter.yaml");
  EXPECT_EQ(std::get<PromptSpec>(read_prompt_slot_text(cases[5].text).form).model, "gpt-4o");
}

TEST(PromptSlotText, RefusalsAndTheirPlaces) {
  const struct {
    std::string text;
    std::string_view failure;
  } cases[] = {
      {"null", kSlotTextNoForm},
      {"42", kSlotTextNoForm},
      {"[]", kSlotTextNoForm},
      {"{}", kSlotTextNoForm},
      {R"({"kind": "Prompt", "name": "ab", "version": "1.2.0"})", kSlotTextNoForm},
      {R"({"kind": "Prompt", "name": "greeter", "name": "other", "version": "1.2.0"})", kSlotTextNoForm},
      {R"(["Prompt", "greeter", "1.2.0", "team", null, "extra"])", kSlotTextNoForm},
      {R"({"sibling": {"kind": "Prompt", "name": "greeter", "version": "1.0"}})", kSlotTextNoForm},
      // An authored prompt with an unknown member, and one its validation refuses.
      {R"({"provider": "openai", "model": "gpt-4o", "temperature": 1})", kSlotTextNoForm},
      {R"({"provider": "openai", "model": "gpt-4o", "messages": []})", kSlotTextNoForm},
      // A value no form reads is reported as such, whatever follows it.
      {"null x", kSlotTextNoForm},
      {R"("prompt" x)", "trailing characters at line 1 column 10"},
      {"\"prompt\"\n\n  ]", "trailing characters at line 3 column 3"},
      {R"({"kind": "Prompt", "name": "greeter", "version": "1.2.0"} x)", "trailing characters at line 1 column 59"},
      {"not json", "expected ident at line 1 column 2"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"[1,\n2,]", "trailing comma at line 2 column 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(slot_text_failure(c.text), c.failure) << c.text;
}

}  // namespace
}  // namespace velk::spec
