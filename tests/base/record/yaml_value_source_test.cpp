// A YAML node read through YamlValueSource against the JSON value it holds
// read through ParsedSource: the same records, the same failures.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/record/yaml_source.hpp"
#include "base/record/yaml_value.hpp"
#include "base/yaml/document_stream.hpp"
#include "sample_records.hpp"

namespace velk::record::samples {
namespace {

template <typename T>
std::string outcome_of(const auto& read) {
  try {
    return write_text(read());
  } catch (const ReadError& error) {
    return std::string("failed: ") + error.what();
  }
}

// Both outcomes of reading T from the document, or "unchecked" when the node
// fails the checks of a value held whole.
template <typename T>
std::pair<std::string, std::string> both_outcomes(const std::string& text) {
  yaml::DocumentStream stream(text);
  const yaml::Document document = stream.next().value();
  YamlSource source(document, YamlScalars::TypedFirst);
  const yaml::Node* node = nullptr;
  try {
    node = &source.take_json_node();
  } catch (const ReadError& error) {
    return {"unchecked", error.what()};
  }
  return {outcome_of<T>([&] { return read_from_value<T>(*node); }),
          outcome_of<T>([&] { return read_from_value<T>(json_value_of(*node)); })};
}

template <typename T>
void expect_same_outcomes(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    const auto [from_node, from_value] = both_outcomes<T>(text);
    ASSERT_NE(from_node, "unchecked") << text << ": " << from_value;
    EXPECT_EQ(from_node, from_value) << text;
  }
}

TEST(YamlValueSource, ReadsRecordsAsTheirJsonValues) {
  expect_same_outcomes<Point>({"{x: 1, label: a, tags: [b, c]}", "{x: -0}", "{x: -1}", "{x: 1.5}", "{x: 4294967296}",
                               "{x: .inf}", "{x: ~}", "[1, null]", "[1]", "[]", "{x: 1, y: 2}", "{label: a}",
                               "{x: '1'}", "{x: 0x10, tags: ~}", "{x: 1, tags: [1]}", "5", "text", "~", ""});
  expect_same_outcomes<Settings>({"{max_tokens: 5, temperature: 0.5, other: {a: [1, .nan]}, more: -.inf}",
                                  "{max_tokens: 5, temperature: 1e400}", "{max_tokens: 18446744073709551615}",
                                  "{max_tokens: 5, stop: yes}", "{max_tokens: 5, stop: !!str 5}"});
  expect_same_outcomes<Request>({"{model: m, stream: true, metadata: {k: v}, max_tokens: 3, z: 1}",
                                 "{model: m, metadata: [1], max_tokens: 3}", "{model: m, stream: 1, max_tokens: 3}"});
  expect_same_outcomes<Shape>({"{kind: circle, radius: 2}", "{kind: square, side: 2, colour: red}", "{kind: blank}",
                               "{kind: circle, radius: .inf}", "{kind: oval}", "{radius: 2}", "[circle, 2]"});
  expect_same_outcomes<Figure>({"{radius: 2}", "{side: 3}", "{side: -3}", "{}"});
  expect_same_outcomes<Parameter>({"5", "-5", "1.5", "text", "true", "~", "[1]", "-0", ".inf"});
  expect_same_outcomes<Json>({"{a: [1, -0, .inf, ~, yes, '1', 2.5e3]}", "[]", "{}"});
}

// Nested up to the document's own limit, in a value taken whole and in one
// skipped unread.
TEST(YamlValueSource, NestingIsBoundAsInTheJsonValue) {
  const auto nested = [](int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') + std::string(static_cast<std::size_t>(levels), ']');
  };
  for (int levels = 120; levels <= 127; ++levels) expect_same_outcomes<Json>({nested(levels)});
  for (int levels = 120; levels <= 126; ++levels) {
    expect_same_outcomes<Settings>({"{max_tokens: 1, extra: " + nested(levels) + "}"});
    expect_same_outcomes<Pair>({"{first: a, skipped: " + nested(levels) + "}"});
  }
  EXPECT_EQ(both_outcomes<Json>(nested(127)).first, nested(127));
}

}  // namespace
}  // namespace velk::record::samples
