#include "spec/prompt/placeholder_substitution.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace velk::spec {
namespace {

// The definition: each binding in order, `${name}` then `{{name}}`, every
// occurrence replaced from left to right.
std::string ordered(std::string text, const std::vector<TextBinding>& bindings) {
  for (const auto& [name, value] : bindings) {
    for (const std::string& pattern : {"${" + std::string(name) + "}", "{{" + std::string(name) + "}}"}) {
      std::string out;
      std::size_t copied = 0;
      for (std::size_t at = text.find(pattern); at != std::string::npos; at = text.find(pattern, copied)) {
        out.append(text, copied, at - copied);
        out += value;
        copied = at + pattern.size();
      }
      out.append(text, copied);
      text = std::move(out);
    }
  }
  return text;
}

std::string rewritten(std::string text, const std::vector<TextBinding>& bindings) {
  PlaceholderSubstitution(bindings).rewrite(text);
  return text;
}

TEST(PlaceholderSubstitution, MatchesTheBindingsTakenInOrder) {
  struct Case {
    std::string text;
    std::vector<TextBinding> bindings;
    std::string expected;
  };
  const Case cases[] = {
      {"Hi ${who} and {{who}}, ${WHO} {{ who }}", {{"who", "Ada"}}, "Hi Ada and Ada, ${WHO} {{ who }}"},
      {"${a}${b}{{a}}", {{"a", "1"}, {"b", "22"}, {"a", "3"}}, "1221"},
      // A value that holds a placeholder: later bindings see it, earlier ones do not.
      {"{{a}}", {{"a", "{{b}}"}, {"b", "x"}}, "x"},
      {"{{a}}", {{"b", "x"}, {"a", "{{b}}"}}, "{{b}}"},
      {"${a}", {{"a", "{{a}}"}, {"a", "z"}}, "z"},
      // A value that completes a placeholder with the text around it.
      {"${x${a}}", {{"a", "y"}, {"xy", "done"}}, "done"},
      {"${x${a}}", {{"xy", "done"}, {"a", "y"}}, "${xy}"},
      {"{${a}b}}", {{"a", "{"}, {"b", "B"}}, "B"},
      {"{{{a}}}", {{"a", "b"}}, "{b}"},
      // Names that are not identifiers are matched as written.
      {"${a-b} {{}} ${}", {{"a-b", "dash"}, {"", "empty"}}, "dash empty empty"},
      {"${a} ${a-b}", {{"a", "${a-b}"}, {"a-b", "x"}}, "x x"},
      // Special characters go in verbatim.
      {"say ${q}", {{"q", "\"quoted\" \\ back\nnew line \xc3\xa9"}}, "say \"quoted\" \\ back\nnew line \xc3\xa9"},
      {"no placeholders", {{"a", "x"}}, "no placeholders"},
      {"${a}", {}, "${a}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ordered(c.text, c.bindings), c.expected);
    EXPECT_EQ(rewritten(c.text, c.bindings), c.expected);
  }
}

// Texts and values drawn from the characters placeholders are made of, so
// that values complete, break and nest placeholders in every way.
TEST(PlaceholderSubstitution, AgreesWithTheDefinitionOnGeneratedTexts) {
  std::mt19937 random(20240521);
  const std::string alphabet = "${}ab";
  auto draw = [&](std::size_t longest) {
    std::string text(std::uniform_int_distribution<std::size_t>(0, longest)(random), ' ');
    for (char& c : text) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(random)];
    return text;
  };
  const std::vector<std::string> names{"a", "b", "ab", "a", "ba"};
  for (int round = 0; round < 20000; ++round) {
    std::vector<std::string> values;
    std::vector<TextBinding> bindings;
    const std::size_t count = std::uniform_int_distribution<std::size_t>(1, 3)(random);
    for (std::size_t i = 0; i < count; ++i) values.push_back(draw(5));
    for (std::size_t i = 0; i < count; ++i) {
      bindings.emplace_back(names[std::uniform_int_distribution<std::size_t>(0, names.size() - 1)(random)], values[i]);
    }
    const std::string text = draw(14);
    ASSERT_EQ(rewritten(text, bindings), ordered(text, bindings)) << "text " << text << " round " << round;
  }
}

TEST(PlaceholderSubstitution, TellsWhetherATextChanges) {
  const std::vector<TextBinding> bindings{{"a", "x"}};
  const PlaceholderSubstitution substitution(bindings);
  EXPECT_TRUE(substitution.applies_to("1 {{a}} 2"));
  EXPECT_FALSE(substitution.applies_to("1 {{b}} ${ a} 2"));
  EXPECT_FALSE(substitution.rewritten("{{b}}").has_value());
  EXPECT_EQ(substitution.rewritten("${a}!"), "x!");
  Json value = Json::parse(R"({"${a}": ["${a}", {"k": "{{a}}"}, 1, null]})");
  EXPECT_TRUE(substitution.applies_to_strings(value));
  substitution.rewrite_strings(value);
  EXPECT_EQ(value.dump(), R"({"${a}":["x",{"k":"x"},1,null]})");
  EXPECT_FALSE(substitution.applies_to_strings(value));
}

}  // namespace
}  // namespace velk::spec
