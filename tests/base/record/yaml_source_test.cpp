// Records read from YAML as people write it: plain scalars typed by what the
// declaration asks for, tags, repeated keys, positions and documents cut
// short by their own failure.

#include "base/record/yaml_source.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "base/record/record.hpp"
#include "base/yaml/document_stream.hpp"
#include "support/read_outcome.hpp"

namespace velk::record {
namespace {

using velk::testing::outcome_of;

struct Major {
  friend bool operator==(const Major&, const Major&) = default;
};
struct Pre {
  std::string identifier;
  friend bool operator==(const Pre&, const Pre&) = default;
};
struct Bump : std::variant<Major, Pre> {
  using variant::variant;
};

const RecordSpec& describe(Tag<Pre>) {
  static const RecordSpec spec("Pre", Unknown::Ignore, {required<&Pre::identifier>("identifier")});
  return spec;
}

const UnionSpec& describe(Tag<Bump>) {
  static const UnionSpec spec = UnionDecl<Bump>::externally_tagged("Bump")
                                    .unit_variant<Major>("major", "Major")
                                    .struct_variant<Pre>("pre", "Pre");
  return spec;
}

enum class State { Pending, Failed };

const Enumeration<State>& describe(Tag<State>) {
  static const Enumeration<State> spec("State", {{State::Pending, "pending"}, {State::Failed, "failed"}});
  return spec;
}

struct Part {
  std::string id;
  std::optional<std::string> alias;
  friend bool operator==(const Part&, const Part&) = default;
};

const RecordSpec& describe(Tag<Part>) {
  static const RecordSpec spec("Part", Unknown::Ignore, {required<&Part::id>("id"), optional<&Part::alias>("alias")});
  return spec;
}

struct Entry {
  std::string name;
  std::optional<std::string> note;
  std::map<std::string, std::string> labels;
  std::vector<std::string> tags;
  std::optional<std::uint32_t> count;
  std::optional<std::int64_t> offset;
  std::optional<double> ratio;
  std::optional<float> weight;
  std::optional<bool> enabled;
  std::optional<Bump> bump;
  std::optional<State> state;
  Part part{"none", std::nullopt};
  std::optional<Json> spec;
  friend bool operator==(const Entry&, const Entry&) = default;
};

const RecordSpec& describe(Tag<Entry>) {
  static const RecordSpec spec("Entry", Unknown::Ignore,
                               {
                                   required<&Entry::name>("name"),
                                   optional<&Entry::note>("note"),
                                   defaulted<&Entry::labels>("labels"),
                                   defaulted<&Entry::tags>("tags"),
                                   optional<&Entry::count>("count"),
                                   optional<&Entry::offset>("offset"),
                                   optional<&Entry::ratio>("ratio"),
                                   optional<&Entry::weight>("weight"),
                                   optional<&Entry::enabled>("enabled"),
                                   optional<&Entry::bump>("bump"),
                                   optional<&Entry::state>("state"),
                                   defaulted<&Entry::part>("part"),
                                   optional<&Entry::spec>("spec"),
                               });
  return spec;
}

template <typename T>
T read_yaml(std::string_view text, YamlScalars scalars = YamlScalars::AsWritten) {
  yaml::DocumentStream stream(text);
  return read_from_yaml<T>(*stream.next(), scalars);
}

// The whole text of the failure, or "read".
template <typename T>
std::string yaml_failure(std::string_view text, YamlScalars scalars = YamlScalars::AsWritten) {
  return outcome_of([&] { static_cast<void>(read_yaml<T>(text, scalars)); });
}

Entry entry_named(std::string name) {
  Entry entry;
  entry.name = std::move(name);
  return entry;
}

TEST(YamlSource, ScalarsTakeTheTypeTheDeclarationAsks) {
  struct Case {
    std::string text;
    Entry expected;
  };
  const auto with = [](auto change) {
    Entry entry = entry_named("n");
    change(entry);
    return entry;
  };
  const std::vector<Case> cases = {
      // A text takes any scalar as written.
      {"name: 1.4", entry_named("1.4")},
      {"name: true", entry_named("true")},
      {"name: 1", entry_named("1")},
      {"name: null", entry_named("null")},
      {"name: ~", entry_named("~")},
      {"name:", entry_named("")},
      {"name: 0x1F", entry_named("0x1F")},
      {"name: '007'", entry_named("007")},
      {"name: |\n  two\n  lines\n", entry_named("two\nlines\n")},
      {"name: n\nlabels: {tier: true, one: 1, none: null, tilde: ~, empty: ''}", with([](Entry& e) {
         e.labels = {{"tier", "true"}, {"one", "1"}, {"none", "null"}, {"tilde", "~"}, {"empty", ""}};
       })},
      {"name: n\ntags: [1, true, ~, x]", with([](Entry& e) {
         e.tags = {"1", "true", "~", "x"};
       })},
      // An optional text is absent for a plain or null-tagged null only.
      {"name: n\nnote: ~", entry_named("n")},
      {"name: n\nnote:", entry_named("n")},
      {"name: n\nnote: !!null Null", entry_named("n")},
      {"name: n\nnote: 'null'", with([](Entry& e) { e.note = "null"; })},
      // Numbers, booleans by YAML's rules.
      {"name: n\ncount: 0x10\noffset: -0b11\nenabled: True", with([](Entry& e) {
         e.count = 16;
         e.offset = -3;
         e.enabled = true;
       })},
      {"name: n\nratio: 1", with([](Entry& e) { e.ratio = 1.0; })},
      {"name: n\nratio: -.inf", with([](Entry& e) { e.ratio = -std::numeric_limits<double>::infinity(); })},
      // Keys are their text.
      {"name: n\nlabels: {1: a, true: b, ~: c}", with([](Entry& e) {
         e.labels = {{"1", "a"}, {"true", "b"}, {"~", "c"}};
       })},
      // A key with nothing after it is an empty map, list or record.
      {"name: n\nlabels:\ntags:\n", entry_named("n")},
      // Anchors and aliases.
      {"shared: &p {id: p1, alias: a}\nname: &n 1.50\npart: *p\nlabels: {copy: *n}\n", with([](Entry& e) {
         e.name = "1.50";
         e.part = Part{"p1", "a"};
         e.labels = {{"copy", "1.50"}};
       })},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_yaml<Entry>(c.text), c.expected) << c.text;
  }
  EXPECT_TRUE(std::isnan(*read_yaml<Entry>("name: n\nratio: .NaN").ratio));
}

TEST(YamlSource, TagsNameVariantsAndValues) {
  struct Case {
    std::string bump;
    Bump expected;
  };
  const std::vector<Case> cases = {
      {"major", Major{}},
      {"'major'", Major{}},
      {"!major", Major{}},
      {"!major ~", Major{}},
      {"!pre {identifier: rc.1}", Pre{"rc.1"}},
      {"!pre\n  identifier: 1.0\n  other: [x]\n", Pre{"1.0"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read_yaml<Entry>("name: n\nbump: " + c.bump).bump, c.expected) << c.bump;
  }
  EXPECT_EQ(read_yaml<Entry>("name: n\nstate: failed").state, State::Failed);
  EXPECT_EQ(read_yaml<Entry>("name: n\nstate: !failed").state, State::Failed);
  EXPECT_EQ(read_yaml<Entry>("name: n\nstate: !pending\n").state, State::Pending);
  // Other calls read a tagged node as if it had no tag.
  EXPECT_EQ(read_yaml<Entry>("name: !x abc\ncount: !y 2").name, "abc");
}

TEST(YamlSource, TagOfTheNextNode) {
  yaml::DocumentStream stream("text: !file notes/intro.md\nlone: ! y\ncore: !!str 1\nnone: x\n");
  const yaml::Document document = *stream.next();
  YamlSource source(document, YamlScalars::AsWritten);
  source.enter_object();
  const std::vector<std::pair<std::string, std::optional<std::string>>> expected = {
      {"text", "file"}, {"lone", "!"}, {"core", std::nullopt}, {"none", std::nullopt}};
  for (const auto& [key, tag] : expected) {
    EXPECT_EQ(source.next_key(), key);
    EXPECT_EQ(source.peek_tag(), tag) << key;
    source.skip();
  }
  EXPECT_EQ(source.next_key(), std::nullopt);
  source.leave_object();
  // The JSON inputs have no tags.
  const Json value = Json::parse(R"({"a":"!file x"})");
  ParsedSource parsed(value, Form::Parsed, kJsonFlavour);
  EXPECT_EQ(parsed.peek_tag(), std::nullopt);
}

TEST(YamlSource, FailuresNameTheNodeAndItsPlace) {
  struct Case {
    std::string text;
    std::string what;
  };
  const std::vector<Case> cases = {
      {"name: [a]", "name: invalid type: sequence, expected a string at line 1 column 7"},
      {"name: n\nlabels: {tier: [x]}", "labels.tier: invalid type: sequence, expected a string at line 2 column 16"},
      {"name: n\nlabels: ~", "labels: invalid type: unit value, expected a map at line 2 column 9"},
      {"name: n\ntags: ~", "tags: invalid type: unit value, expected a sequence at line 2 column 7"},
      {"name: n\ntags: [a, {b: c}]", "tags[1]: invalid type: map, expected a string at line 2 column 11"},
      {"name: n\ncount: '5'", "count: invalid type: string \"5\", expected u32 at line 2 column 8"},
      {"name: n\ncount: 1.0", "count: invalid type: floating point `1.0`, expected u32 at line 2 column 8"},
      {"name: n\ncount: 4294967296", "count: invalid value: integer `4294967296`, expected u32 at line 2 column 8"},
      // YAML reads an integer by its sign before its range.
      {"name: n\ncount: -1", "count: invalid type: integer `-1`, expected u32 at line 2 column 8"},
      {"name: n\noffset: 9223372036854775808",
       "offset: invalid type: integer `9223372036854775808`, expected i64 at line 2 column 9"},
      {"name: n\ncount: 18446744073709551616",
       "count: invalid type: integer `18446744073709551616` as u128, expected any value at line 2 column 8"},
      {"name: n\nenabled: 'true'", "enabled: invalid type: string \"true\", expected a boolean at line 2 column 10"},
      {"name: n\nenabled: yes", "enabled: invalid type: string \"yes\", expected a boolean at line 2 column 10"},
      {"name: n\nnote: !!null x", "note: invalid value: string \"x\", expected null at line 2 column 7"},
      {"name: n\nratio: !!float x", "ratio: invalid value: string \"x\", expected a float at line 2 column 8"},
      // A single-precision member refuses a number beyond its range.
      {"name: n\nweight: 1e51", "weight: invalid value: floating point `1e51`, expected f32 at line 2 column 9"},
      // A record is a mapping only; its own failures are placed at its start.
      {"name: n\npart: [p1]", "part: invalid type: sequence, expected struct Part at line 2 column 7"},
      {"name: n\npart: p1", "part: invalid type: string \"p1\", expected struct Part at line 2 column 7"},
      {"name: n\npart:\n", "part: missing field `id` at line 2 column 6"},
      {"name: n\npart:\n  id: a\n  alias: b\n  id: c\n", "part: duplicate field `id` at line 3 column 3"},
      {"name: n\nlabels: {a: x}\nlabels: {b: y}", "duplicate field `labels`"},
      {"- name", "invalid type: sequence, expected struct Entry"},
      {"name: n\n? [k]\n: v\n", "invalid type: sequence, expected field identifier at line 2 column 3"},
      // Variants with members are tagged; the untagged mapping is refused.
      {"name: n\nbump: {pre: {identifier: x}}",
       "bump: invalid type: map, expected a YAML tag starting with '!' at line 2 column 7"},
      {"name: n\nstate: [failed]",
       "state: invalid type: sequence, expected a YAML tag starting with '!' at line 2 column 8"},
      {"name: n\nbump: !pre x",
       "bump: invalid type: string \"x\", expected struct variant Bump::Pre at line 2 column 7"},
      {"name: n\nbump: !pre [x]", "bump: invalid type: sequence, expected struct variant Bump::Pre at line 2 column 7"},
      {"name: n\nbump: !pre", "bump: missing field `identifier` at line 2 column 7"},
      {"name: n\nbump: !major x", "bump: invalid type: string \"x\", expected unit at line 2 column 7"},
      {"name: n\nbump: !minor", "bump: unknown variant `minor`, expected `major` or `pre` at line 2 column 7"},
      {"name: n\nstate: Failed", "state: unknown variant `Failed`, expected `pending` or `failed` at line 2 column 8"},
      {"name: n\nbump: pre", "invalid type: unit variant, expected struct variant"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(yaml_failure<Entry>(c.text), c.what) << c.text;
  }
}

TEST(YamlSource, TypedFirstTypesPlainScalarsBeforeReading) {
  const auto typed = YamlScalars::TypedFirst;
  EXPECT_EQ(read_yaml<Entry>("name: '1.2'\nlabels: {tier: \"1\"}\ncount: 3", typed).labels.at("tier"), "1");
  EXPECT_EQ(read_yaml<Entry>("name: n\nbump: !pre {identifier: rc}", typed).bump, Bump(Pre{"rc"}));
  struct Case {
    std::string text;
    std::string what;
  };
  const std::vector<Case> cases = {
      {"name: 1.2", "name: invalid type: floating point `1.2`, expected a string at line 1 column 7"},
      {"name: null", "name: invalid type: unit value, expected a string at line 1 column 7"},
      {"name: n\nlabels: {tier: 1}", "labels.tier: invalid type: integer `1`, expected a string at line 2 column 16"},
      {"name: n\n1: x\n", "invalid type: integer `1`, expected field identifier at line 2 column 1"},
      {"name: n\nstate: 1", "state: invalid type: integer `1`, expected string or map at line 2 column 8"},
      // The keys of a value held whole are texts, as JSON keys are.
      {"name: n\nspec: {1: x}", "spec: invalid type: integer `1`, expected a string key at line 2 column 8"},
      {"name: n\nspec: {a: x, true: y}", "spec: invalid type: boolean `true`, expected a string at line 2 column 14"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(yaml_failure<Entry>(c.text, typed), c.what) << c.text;
  }
}

TEST(YamlSource, HeldValuesFollowTheCoreSchema) {
  const std::string text =
      "z: 1\n"
      "a: [true, ~, '', \"007\", 007, 0x1F, -5, 1.5, 2e3, yes, "
      "!!str 12, !!float 5, !!int '12', 1e400, .inf, -.inf, .nan]\n"
      "1: one\n"
      "true: t\n"
      "~: n\n"
      "'': empty key\n"
      "z: 2\n"
      "nested: {k: v, list: []}\n"
      "block: |\n"
      "  line one\n"
      "  line two\n";
  Json got = read_yaml<Json>(text);
  // JSON has no infinities or NaN: a held value takes null in their place.
  Json& list = got["a"];
  ASSERT_EQ(list.size(), 17u);
  for (std::size_t i = 14; i < 17; ++i) EXPECT_TRUE(list[i].is_null()) << i;
  list.erase(list.begin() + 14, list.end());
  const Json expected = Json::parse(R"({
    "z": 2,
    "a": [true, null, "", "007", "007", 31, -5, 1.5, 2000.0, "yes", "12", 5.0, 12, "1e400"],
    "1": "one",
    "true": "t",
    "~": "n",
    "": "empty key",
    "nested": {"k": "v", "list": []},
    "block": "line one\nline two\n"
  })");
  EXPECT_EQ(got, expected) << got.dump();
  EXPECT_TRUE(got["a"][8].is_number_float());
  EXPECT_TRUE(got["a"][6].is_number_integer());
  // A member held whole keeps what the declaration does not read.
  EXPECT_EQ(read_yaml<Entry>("name: n\nspec: {version: 1.4, on: true}").spec,
            Json::parse(R"({"version":1.4,"on":true})"));
}

TEST(YamlSource, HeldValueFailures) {
  struct Case {
    std::string text;
    std::string what;
  };
  const std::vector<Case> cases = {
      {"spec:\n  items:\n  - !custom {a: 1}\n",
       "spec.items[0]: invalid type: enum, expected any valid JSON value at line 3 column 5"},
      {"!custom {a: 1}\n", "invalid type: enum, expected any valid JSON value"},
      {"a: !x 12\n", "a: invalid type: enum, expected any valid JSON value at line 1 column 4"},
      {"a: [1, 18446744073709551616]\n", "a[1]: JSON number out of range at line 1 column 8"},
      {"a:\n  b: !!bool yes\n", "a.b: invalid value: string \"yes\", expected a boolean at line 2 column 6"},
      {"? [x]\n: v\n", "invalid type: sequence, expected a string key at line 1 column 3"},
      {"a: 1\n? {x: 1}\n: v\n", "invalid type: map, expected a string at line 2 column 3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(yaml_failure<Json>(c.text), c.what) << c.text;
  }
}

TEST(YamlSource, DocumentFailureComesAfterEarlierFailures) {
  struct Case {
    std::string text;
    std::string what_start;
  };
  const std::vector<Case> cases = {
      // Held whole: the bad integer lies before the syntax error.
      {"spec:\n  a: !!int x\n  b: [\n", "spec.a: invalid value: string \"x\", expected an integer at line 2 column 6"},
      {"spec:\n  a: 1\n  b: [x, y\n", "did not find expected ',' or ']'"},
      {"spec: {a: 1, b: *missing, c: !!int x}\n", "unknown anchor at line 1 column 17"},
      // Read member by member: a failure before the cut wins, the cut ends
      // the read where the reader reaches it.
      {"name: n\ncount: '5'\ntags: [a\n", "count: invalid type: string \"5\", expected u32 at line 2 column 8"},
      {"name: n\ntags: [a\n", "did not find expected ',' or ']'"},
      {"name: [x\n", "did not find expected ',' or ']'"},
      {"name: n\nother: [1, {b: 2\n", "did not find expected ',' or '}'"},
      {"name: n\nother: *missing\n", "unknown anchor at line 2 column 8"},
  };
  for (const auto& c : cases) {
    const std::string what = yaml_failure<Entry>(c.text);
    EXPECT_EQ(what.substr(0, c.what_start.size()), c.what_start) << c.text << " gave " << what;
  }
  // A reader that stops before the cut gets the failure when it finishes.
  yaml::DocumentStream stream("a: 1\nb: [x\n");
  const yaml::Document document = *stream.next();
  YamlSource source(document, YamlScalars::AsWritten);
  source.enter_object();
  EXPECT_EQ(source.next_key(), "a");
  EXPECT_EQ(source.peek(), Kind::Unsigned);
  EXPECT_EQ(source.take_unsigned(), 1u);
  EXPECT_THROW(source.finish(), yaml::YamlError);
}

TEST(YamlSource, FailuresWithoutPlaceStayWithout) {
  // Nine levels of ten aliases each would expand to a billion nodes.
  std::string laughs = "  a: &a [lol, lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
  for (char level = 'b'; level <= 'i'; ++level) {
    const std::string below = std::string("*") + static_cast<char>(level - 1);
    laughs += "  " + std::string(1, level) + ": &" + level + " [";
    for (int i = 0; i < 10; ++i) laughs += (i == 0 ? "" : ", ") + below;
    laughs += "]\n";
  }
  for (const std::string member : {"spec", "other", "part"}) {
    EXPECT_EQ(yaml_failure<Entry>("name: n\n" + member + ":\n" + laughs), "repetition limit exceeded") << member;
  }
}

}  // namespace
}  // namespace velk::record
