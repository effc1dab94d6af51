#include "spec/filter/filter_parse.hpp"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "spec/filter/filter_errors.hpp"
#include "spec/filter/filter_lexer.hpp"

namespace velk::spec {
namespace {

using TokenKind = FilterTokenKind;

class Parser {
 public:
  Parser(std::vector<FilterToken> tokens, std::size_t text_length)
      : tokens_(std::move(tokens)), text_length_(text_length) {}

  FilterQuery run() {
    FilterQuery query = or_expression(0);
    if (!at_end()) {
      throw filter_syntax_error("unexpected trailing input", peek().offset, "EOF", filter_token_text(peek()));
    }
    return query;
  }

 private:
  bool at_end() const { return pos_ >= tokens_.size(); }
  const FilterToken& peek() const { return tokens_[pos_]; }
  bool next_is(TokenKind kind) const { return !at_end() && peek().kind == kind; }
  const FilterToken& take() { return tokens_[pos_++]; }

  // A fault where something was required: at the current token, or in the
  // end-of-input form when the tokens ran out.
  [[noreturn]] void fail(const std::string& message_at_token, std::string_view expected) const {
    if (at_end()) {
      throw filter_syntax_error("expected " + std::string(expected) + " at end of input", text_length_, expected,
                                "<eof>");
    }
    throw filter_syntax_error(message_at_token, peek().offset, expected, filter_token_text(peek()));
  }
  [[noreturn]] void fail_expected(std::string_view expected) const {
    fail("expected " + std::string(expected), expected);
  }

  void expect(TokenKind kind, std::string_view expected) {
    if (!next_is(kind)) fail_expected(expected);
    ++pos_;
  }

  FilterQuery or_expression(std::size_t level) {
    if (level > kFilterMaxDepth) throw filter_depth_error(level);
    std::vector<FilterQuery> operands;
    operands.push_back(and_expression(level));
    while (next_is(TokenKind::Or)) {
      ++pos_;
      operands.push_back(and_expression(level));
    }
    if (operands.size() == 1) return std::move(operands.front());
    return FilterQuery::any_of(std::move(operands));
  }

  FilterQuery and_expression(std::size_t level) {
    std::vector<FilterQuery> operands;
    operands.push_back(unary_expression(level));
    while (next_is(TokenKind::And)) {
      ++pos_;
      operands.push_back(unary_expression(level));
    }
    if (operands.size() == 1) return std::move(operands.front());
    return FilterQuery::all_of(std::move(operands));
  }

  FilterQuery unary_expression(std::size_t level) {
    if (next_is(TokenKind::LeftParen)) {
      ++pos_;
      FilterQuery group = or_expression(level + 1);
      expect(TokenKind::RightParen, ")");
      return group;
    }
    if (next_is(TokenKind::Not)) {
      ++pos_;
      return FilterQuery::negation(unary_expression(level + 1));
    }
    return FilterQuery::leaf(predicate());
  }

  FilterPredicate predicate() {
    FilterPredicate result;
    result.field = field();
    operation(result);
    return result;
  }

  FilterField field() {
    if (!next_is(TokenKind::Identifier)) fail("expected field", "field");
    const FilterToken& name = take();
    if (!next_is(TokenKind::Dot)) return {FilterField::Kind::Plain, name.text};
    FilterField::Kind kind;
    if (name.text == "labels") {
      kind = FilterField::Kind::Label;
    } else if (name.text == "annotations") {
      kind = FilterField::Kind::Annotation;
    } else if (name.text == "attributes") {
      kind = FilterField::Kind::Attribute;
    } else {
      throw filter_syntax_error("unexpected '.'; only labels/annotations/attributes take a dotted key", peek().offset,
                                "operator", ".");
    }
    ++pos_;
    std::string key = key_segment();
    while (next_is(TokenKind::Dot)) {
      ++pos_;
      key += '.';
      key += key_segment();
    }
    return {kind, std::move(key)};
  }

  std::string key_segment() {
    if (!at_end()) {
      const FilterToken& token = peek();
      switch (token.kind) {
        case TokenKind::Identifier:
        case TokenKind::String: ++pos_; return token.text;
        case TokenKind::And:
        case TokenKind::Or:
        case TokenKind::Not:
        case TokenKind::In:
        case TokenKind::Exists:
        case TokenKind::Boolean: ++pos_; return filter_token_text(token);
        default: break;
      }
    }
    fail("expected key segment after '.'", "key segment");
  }

  void operation(FilterPredicate& result) {
    static constexpr std::pair<TokenKind, FilterOp> kComparisons[] = {
        {TokenKind::Equals, FilterOp::Eq},  {TokenKind::NotEquals, FilterOp::Ne},
        {TokenKind::Greater, FilterOp::Gt}, {TokenKind::GreaterOrEqual, FilterOp::Ge},
        {TokenKind::Less, FilterOp::Lt},    {TokenKind::LessOrEqual, FilterOp::Le},
    };
    if (at_end()) fail_expected("operator");
    const TokenKind kind = peek().kind;
    for (const auto& [token_kind, op] : kComparisons) {
      if (kind == token_kind) {
        ++pos_;
        result.op = op;
        result.operand = value();
        return;
      }
    }
    switch (kind) {
      case TokenKind::Matches:
      case TokenKind::NotMatches:
        ++pos_;
        result.op = kind == TokenKind::Matches ? FilterOp::Matches : FilterOp::NotMatches;
        if (!next_is(TokenKind::String)) fail("expected string", "string");
        result.operand = FilterPattern{take().text};
        return;
      case TokenKind::In:
        ++pos_;
        result.op = FilterOp::In;
        result.operand = list();
        return;
      case TokenKind::Exists:
        ++pos_;
        result.op = FilterOp::Exists;
        return;
      case TokenKind::Not:
        ++pos_;
        if (next_is(TokenKind::In)) {
          ++pos_;
          result.op = FilterOp::NotIn;
          result.operand = list();
          return;
        }
        if (next_is(TokenKind::Exists)) {
          ++pos_;
          result.op = FilterOp::NotExists;
          return;
        }
        fail_expected("in or exists");
      default: fail_expected("operator");
    }
  }

  FilterValue value() {
    if (!at_end()) {
      const FilterToken& token = peek();
      switch (token.kind) {
        case TokenKind::String: ++pos_; return token.text;
        case TokenKind::Integer: ++pos_; return token.integer;
        case TokenKind::Float: ++pos_; return token.number;
        case TokenKind::Boolean: ++pos_; return token.boolean;
        case TokenKind::Duration: ++pos_; return FilterDuration{token.integer};
        default: break;
      }
    }
    fail("expected value", "value");
  }

  std::vector<FilterValue> list() {
    expect(TokenKind::LeftBracket, "[");
    std::vector<FilterValue> values;
    values.push_back(value());
    while (next_is(TokenKind::Comma)) {
      ++pos_;
      values.push_back(value());
    }
    expect(TokenKind::RightBracket, "]");
    return values;
  }

  std::vector<FilterToken> tokens_;
  std::size_t text_length_;
  std::size_t pos_ = 0;
};

std::size_t count_predicates(const FilterQuery& query) {
  if (query.kind == FilterQuery::Kind::Predicate) return 1;
  std::size_t count = 0;
  for (const auto& child : query.children) count += count_predicates(child);
  return count;
}

std::size_t tree_depth(const FilterQuery& query) {
  std::size_t deepest = 0;
  for (const auto& child : query.children) deepest = std::max(deepest, tree_depth(child));
  return deepest + 1;
}

}  // namespace

FilterQuery parse_filter_query(std::string_view text) {
  if (text.size() > kFilterMaxLength) throw filter_length_error(text.size());
  FilterQuery query = Parser(lex_filter_query(text), text.size()).run();
  const std::size_t predicates = count_predicates(query);
  if (predicates > kFilterMaxPredicates) throw filter_predicate_count_error(predicates);
  const std::size_t depth = tree_depth(query);
  if (depth > kFilterMaxDepth) throw filter_depth_error(depth);
  return query;
}

}  // namespace velk::spec
