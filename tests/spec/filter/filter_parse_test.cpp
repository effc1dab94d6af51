#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "spec/filter/filter_parse.hpp"

namespace velk::spec {
namespace {

FilterQuery eq(const std::string& field, std::int64_t value) {
  return FilterQuery::leaf({{FilterField::Kind::Plain, field}, FilterOp::Eq, FilterValue(value)});
}

FilterPredicate only_predicate(const std::string& text) {
  const FilterQuery query = parse_filter_query(text);
  EXPECT_EQ(query.kind, FilterQuery::Kind::Predicate) << text;
  return query.predicate.value_or(FilterPredicate{});
}

VelkError filter_failure(const std::string& text) {
  try {
    parse_filter_query(text);
  } catch (const VelkError& error) {
    return error;
  }
  ADD_FAILURE() << "accepted: " << text;
  return VelkError(VelkErrorKind::QueryInvalidSyntax, "<accepted>");
}

TEST(FilterParse, PrecedenceAndChains) {
  EXPECT_EQ(parse_filter_query("a = 1 or b = 2 and c = 3"),
            FilterQuery::any_of({eq("a", 1), FilterQuery::all_of({eq("b", 2), eq("c", 3)})}));
  EXPECT_EQ(parse_filter_query("not a = 1 and b = 2"),
            FilterQuery::all_of({FilterQuery::negation(eq("a", 1)), eq("b", 2)}));
  EXPECT_EQ(parse_filter_query("a = 1 and b = 2 and c = 3"), FilterQuery::all_of({eq("a", 1), eq("b", 2), eq("c", 3)}));
  EXPECT_EQ(parse_filter_query("a = 1 and (b = 2 and c = 3)"),
            FilterQuery::all_of({eq("a", 1), FilterQuery::all_of({eq("b", 2), eq("c", 3)})}));
  EXPECT_EQ(parse_filter_query("((a=1))"), eq("a", 1));
  EXPECT_EQ(parse_filter_query("NOT not a = 1"), FilterQuery::negation(FilterQuery::negation(eq("a", 1))));
  EXPECT_EQ(parse_filter_query("a = 1 Or b = 2 AND c = 3"), parse_filter_query("a = 1 or b = 2 and c = 3"));
}

TEST(FilterParse, Fields) {
  struct Case {
    const char* text;
    FilterField field;
  };
  const Case cases[] = {
      {"labels.app.tier/name = \"api\"", {FilterField::Kind::Label, "app.tier/name"}},
      {"labels.\"file name\" exists", {FilterField::Kind::Label, "file name"}},
      {"labels.\"a.b\".c exists", {FilterField::Kind::Label, "a.b.c"}},
      {"labels.and = 1", {FilterField::Kind::Label, "and"}},
      {"labels.TRUE.Exists = 1", {FilterField::Kind::Label, "true.exists"}},
      {"annotations.owner exists", {FilterField::Kind::Annotation, "owner"}},
      {"attributes.x_1 exists", {FilterField::Kind::Attribute, "x_1"}},
      {"labels exists", {FilterField::Kind::Plain, "labels"}},
      {"Name = 1", {FilterField::Kind::Plain, "Name"}},
      {"name = 1", {FilterField::Kind::Plain, "name"}},
  };
  for (const Case& c : cases) EXPECT_EQ(only_predicate(c.text).field, c.field) << c.text;
}

TEST(FilterParse, OperatorsAndOperands) {
  using Values = std::vector<FilterValue>;
  struct Case {
    const char* text;
    FilterOp op;
    FilterOperand operand;
  };
  const Case cases[] = {
      {"name = \"prod\"", FilterOp::Eq, FilterValue(std::string("prod"))},
      {"x != -7", FilterOp::Ne, FilterValue(std::int64_t{-7})},
      {"x > 007", FilterOp::Gt, FilterValue(std::int64_t{7})},
      {"x >= 1.50", FilterOp::Ge, FilterValue(1.5)},
      {"x < TRUE", FilterOp::Lt, FilterValue(true)},
      {"x <= false", FilterOp::Le, FilterValue(false)},
      {"age > 90s", FilterOp::Gt, FilterValue(FilterDuration{90'000'000'000})},
      {"age > -0m", FilterOp::Gt, FilterValue(FilterDuration{0})},
      {"age < 3h", FilterOp::Lt, FilterValue(FilterDuration{10'800'000'000'000})},
      {"age < 5us", FilterOp::Lt, FilterValue(FilterDuration{5'000})},
      {"created > \"2024-01-01T00:00:00Z\"", FilterOp::Gt, FilterValue(std::string("2024-01-01T00:00:00Z"))},
      {"x = -9223372036854775808", FilterOp::Eq, FilterValue(std::numeric_limits<std::int64_t>::min())},
      {"name =~ \"^a\\\\d\\\"\"", FilterOp::Matches, FilterPattern{"^a\\d\""}},
      {"name !~ \"x\\ty\\n\"", FilterOp::NotMatches, FilterPattern{"x\ty\n"}},
      {"x in [1, \"api\", true]", FilterOp::In, Values{std::int64_t{1}, std::string("api"), true}},
      {"x not in [2.5]", FilterOp::NotIn, Values{2.5}},
      {"x exists", FilterOp::Exists, std::monostate{}},
      {"x NOT EXISTS", FilterOp::NotExists, std::monostate{}},
  };
  for (const Case& c : cases) {
    const FilterPredicate predicate = only_predicate(c.text);
    EXPECT_EQ(predicate.op, c.op) << c.text;
    EXPECT_EQ(predicate.operand, c.operand) << c.text;
  }
}

TEST(FilterParse, StringsKeepOtherCharactersUnchanged) {
  const FilterPredicate predicate = only_predicate("x = \"é\nb c\"");
  EXPECT_EQ(predicate.operand, FilterOperand(FilterValue(std::string("é\nb c"))));
}

struct SyntaxCase {
  std::string text;
  std::string message;
  std::size_t offset;
  std::string expected;
  std::string found;
};

void expect_syntax_failures(const std::vector<SyntaxCase>& cases) {
  for (const SyntaxCase& c : cases) {
    const VelkError error = filter_failure(c.text);
    EXPECT_EQ(error.kind(), VelkErrorKind::QueryInvalidSyntax) << c.text;
    EXPECT_EQ(error.message(), c.message) << c.text;
    const Json details = {{"offset", c.offset}, {"expected", c.expected}, {"found", c.found}};
    EXPECT_EQ(error.details().dump(), details.dump()) << c.text;
  }
}

TEST(FilterParse, LexicalFailures) {
  expect_syntax_failures({
      {"a = 1 %", "unexpected byte at offset 6", 6, "token", "%"},
      {"a = 1 % (", "unexpected byte at offset 6", 6, "token", "%"},
      {"(a = 1 and b ! 2", "unexpected byte at offset 13", 13, "token", "!"},
      {"a = 1 !", "unexpected byte at offset 6", 6, "token", "!"},
      {"a\v= 1", "unexpected byte at offset 1", 1, "token", "\v"},
      {"a = \xe9", "unexpected byte at offset 4", 4, "token", "\xc3\xa9"},
      {"x = - 1", "expected digit after '-'", 4, "digit", "-"},
      {"x = \"abc", "unterminated string literal", 4, "\"", "<eof>"},
      {"x = \"abc\\", "unterminated escape sequence", 9, "escape", "<eof>"},
      {"x = \"\\q\"", "unsupported escape sequence", 6, "\" \\ n t r", "q"},
      {"created > 2024-01-01", "timestamps must be quoted", 10, "quoted timestamp", "2024-01-01"},
      {"c > 2024-01-01T00:00:00Z\u3000and x = 1", "timestamps must be quoted", 4, "quoted timestamp",
       "2024-01-01T00:00:00Z"},
      {"x = 1-2", "timestamps must be quoted", 4, "quoted timestamp", "1-2"},
      {"x = 9223372036854775808", "invalid integer", 4, "integer", "9223372036854775808"},
      {"x = -9223372036854775809", "invalid integer", 4, "integer", "-9223372036854775809"},
      {"age > 1.5h", "duration requires an integer magnitude", 6, "integer duration", "1.5h"},
      {"age > -5m", "duration cannot be negative", 6, "positive duration", "-5m"},
      {"age > 5d", "unknown duration unit", 7, "duration unit", "d"},
      {"age > 5S", "unknown duration unit", 7, "duration unit", "S"},
      {"age > 5Ms", "unknown duration unit", 7, "duration unit", "Ms"},
      {"age > 99999999999999999999s", "invalid integer", 6, "integer", "99999999999999999999"},
      {"age > 2562048h", "duration overflow", 6, "duration within i64 nanos", "2562048h"},
  });
}

TEST(FilterParse, GrammarFailures) {
  expect_syntax_failures({
      {"", "expected field at end of input", 0, "field", "<eof>"},
      {"   ", "expected field at end of input", 3, "field", "<eof>"},
      {"and = 1", "expected field", 0, "field", "and"},
      {"\"x\" = 1", "expected field", 0, "field", "\"x\""},
      {"Labels.x = 1", "unexpected '.'; only labels/annotations/attributes take a dotted key", 6, "operator", "."},
      {"labels.1 = 1", "expected key segment after '.'", 7, "key segment", "1"},
      {"labels.", "expected key segment at end of input", 7, "key segment", "<eof>"},
      {"name = prod", "expected value", 7, "value", "prod"},
      {"x == 1", "expected value", 3, "value", "="},
      {"x = ", "expected value at end of input", 4, "value", "<eof>"},
      {"x =~ 1.0", "expected string", 5, "string", "1"},
      {"x in []", "expected value", 6, "value", "]"},
      {"x in [1,]", "expected value", 8, "value", "]"},
      {"x in 1", "expected [", 5, "[", "1"},
      {"x in [1", "expected ] at end of input", 7, "]", "<eof>"},
      {"x in [1 2]", "expected ]", 8, "]", "2"},
      {"x not like 1", "expected in or exists", 6, "in or exists", "like"},
      {"x not", "expected in or exists at end of input", 5, "in or exists", "<eof>"},
      {"x like 1", "expected operator", 2, "operator", "like"},
      {"x", "expected operator at end of input", 1, "operator", "<eof>"},
      {"x = \"a\tb\" y", "unexpected trailing input", 10, "EOF", "y"},
      {"a = 1 b = 2", "unexpected trailing input", 6, "EOF", "b"},
      {"a = 1)", "unexpected trailing input", 5, "EOF", ")"},
      {"(a = 1", "expected ) at end of input", 6, ")", "<eof>"},
      {"(a = 1 b", "expected )", 7, ")", "b"},
      {"x = 5m y", "unexpected trailing input", 7, "EOF", "y"},
      {"x = 2.0 2.0", "unexpected trailing input", 8, "EOF", "2"},
      {"x = 1 and 7m", "expected field", 10, "field", "420000000000ns"},
      {"x = \"a\" and \"q\\\"\" = 1", "expected field", 12, "field", "\"q\\\"\""},
  });
}

std::string repeat(const std::string& part, std::size_t times, const std::string& separator = "") {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += (i ? separator : "") + part;
  return out;
}

void expect_too_complex(const std::string& text, const std::string& cap, std::size_t actual, std::size_t limit,
                        const std::string& message) {
  const VelkError error = filter_failure(text);
  EXPECT_EQ(error.kind(), VelkErrorKind::QueryTooComplex);
  EXPECT_EQ(error.message(), message);
  const Json details = {{"cap", cap}, {"actual", actual}, {"limit", limit}};
  EXPECT_EQ(error.details().dump(), details.dump());
  EXPECT_EQ(error_code_str(error), "VELK_QUERY_400_TOO_COMPLEX");
}

TEST(FilterParse, LengthLimit) {
  const std::string base = "x = \"";
  const std::string fits = base + std::string(4096 - base.size() - 1, 'a') + "\"";
  ASSERT_EQ(fits.size(), 4096u);
  EXPECT_NO_THROW(parse_filter_query(fits));
  expect_too_complex(fits + " ", "input_length", 4097, 4096, "query string length 4097 exceeds max 4096");
  // The length is checked before lexing.
  expect_too_complex(std::string(5000, '%'), "input_length", 5000, 4096, "query string length 5000 exceeds max 4096");
}

TEST(FilterParse, NestingLimits) {
  EXPECT_NO_THROW(parse_filter_query(repeat("(", 8) + "a = 1" + repeat(")", 8)));
  expect_too_complex(repeat("(", 9) + "a = 1" + repeat(")", 9), "depth", 9, 8, "query nesting depth 9 exceeds max 8");
  EXPECT_NO_THROW(parse_filter_query(repeat("not ", 7) + "a = 1"));
  expect_too_complex(repeat("not ", 8) + "a = 1", "depth", 9, 8, "query nesting depth 9 exceeds max 8");
  // The depth of the tree: an Or of a Not chain.
  expect_too_complex("b = 1 or " + repeat("not ", 7) + "a = 1", "depth", 9, 8, "query nesting depth 9 exceeds max 8");
  // The nesting check runs while parsing, before a later grammar fault.
  expect_too_complex(repeat("(", 9) + "a = 1", "depth", 9, 8, "query nesting depth 9 exceeds max 8");
}

TEST(FilterParse, PredicateLimit) {
  const FilterQuery widest = parse_filter_query(repeat("a = 1", 64, " and "));
  EXPECT_EQ(widest.children.size(), 64u);
  expect_too_complex(repeat("a = 1", 65, " and "), "predicate_count", 65, 64, "query has 65 predicates; max is 64");
}

TEST(FilterParse, SyntaxErrorCarriesCatalogueCode) {
  const VelkError error = filter_failure("x ==");
  EXPECT_EQ(error_code_str(error), "VELK_QUERY_400_INVALID_SYNTAX");
}

}  // namespace
}  // namespace velk::spec
