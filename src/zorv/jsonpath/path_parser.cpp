#include "zorv/jsonpath/path_parser.hpp"

#include <charconv>
#include <cstdlib>

#include "base/text/utf8.hpp"
#include "zorv/jsonpath/i_regexp.hpp"

namespace velk::zorv::jsonpath {

namespace {

constexpr std::int64_t kMaxExactInteger = (std::int64_t{1} << 53) - 1;
// How deeply filter expressions may nest (parentheses, filters inside
// filters, function arguments).
constexpr int kMaxNesting = 64;

struct Failed {
  SyntaxError error;
};

// The type of an expression as a function argument or comparable (RFC 9535
// 2.4.1): a value, a logical result or a node list.
enum class ExpressionType { Value, Logical, NodeList };

bool is_blank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }
bool is_alpha(char c) noexcept { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  Query whole_query() {
    if (!take('$')) fail("query must begin with `$`");
    Query query = segments(false);
    if (!at_end()) fail(is_blank(peek()) ? "unexpected trailing whitespace" : "unexpected character");
    return query;
  }

 private:
  [[noreturn]] void fail(std::string message) const { throw Failed{{std::move(message), pos_}}; }
  [[noreturn]] void fail_at(std::string message, std::size_t offset) const {
    throw Failed{{std::move(message), offset}};
  }

  bool at_end() const noexcept { return pos_ >= text_.size(); }
  char peek(std::size_t ahead = 0) const noexcept { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  bool take(char c) {
    if (at_end() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool take(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  void expect(char c, const char* what) {
    if (!take(c)) fail(std::string("expected ") + what);
  }
  void skip_blanks() {
    while (!at_end() && is_blank(text_[pos_])) ++pos_;
  }

  // Segments after "$" or "@": each may follow blanks. Blanks that end the
  // text or a filter are left for the caller.
  Query segments(bool from_current) {
    Query query;
    query.from_current = from_current;
    while (true) {
      const std::size_t before = pos_;
      skip_blanks();
      if (peek() == '[' || peek() == '.') {
        query.segments.push_back(segment());
      } else {
        pos_ = before;
        return query;
      }
    }
  }

  Segment segment() {
    Segment segment;
    if (take("..")) {
      segment.descendant = true;
      if (peek() == '[') {
        segment.selectors = bracketed();
      } else if (take('*')) {
        segment.selectors.emplace_back(WildcardSelector{});
      } else {
        segment.selectors.emplace_back(NameSelector{member_name()});
      }
      return segment;
    }
    if (take('.')) {
      if (take('*')) {
        segment.selectors.emplace_back(WildcardSelector{});
      } else {
        segment.selectors.emplace_back(NameSelector{member_name()});
      }
      return segment;
    }
    segment.selectors = bracketed();
    return segment;
  }

  // member-name-shorthand: a letter, "_" or a non-ASCII character, then
  // those or digits.
  std::string member_name() {
    const std::size_t start = pos_;
    while (!at_end()) {
      const char c = text_[pos_];
      const bool first = pos_ == start;
      if (is_alpha(c) || c == '_' || (!first && is_digit(c))) {
        ++pos_;
      } else if (static_cast<unsigned char>(c) >= 0x80) {
        const auto decoded = text::decode_utf8_at(text_, pos_);
        if (!decoded) fail("invalid UTF-8 in member name");
        pos_ += decoded->length;
      } else {
        break;
      }
    }
    if (pos_ == start) fail("expected a member name or `*`");
    return std::string(text_.substr(start, pos_ - start));
  }

  std::vector<Selector> bracketed() {
    expect('[', "`[`");
    std::vector<Selector> selectors;
    while (true) {
      skip_blanks();
      selectors.push_back(selector());
      skip_blanks();
      if (take(']')) return selectors;
      expect(',', "`,` or `]`");
    }
  }

  Selector selector() {
    const char c = peek();
    if (c == '\'' || c == '"') return NameSelector{string_literal()};
    if (take('*')) return WildcardSelector{};
    if (take('?')) {
      skip_blanks();
      auto condition = std::make_shared<const Expression>(logical_or());
      return FilterSelector{std::move(condition)};
    }
    if (c == ':' || c == '-' || is_digit(c)) return index_or_slice();
    fail("expected a selector");
  }

  Selector index_or_slice() {
    std::optional<std::int64_t> start;
    if (peek() != ':') {
      start = integer();
      skip_blanks();
      if (peek() != ':') return IndexSelector{*start};
    }
    SliceSelector slice;
    slice.start = start;
    expect(':', "`:`");
    skip_blanks();
    if (peek() == '-' || is_digit(peek())) {
      slice.end = integer();
      skip_blanks();
    }
    if (take(':')) {
      skip_blanks();
      if (peek() == '-' || is_digit(peek())) slice.step = integer();
    }
    return slice;
  }

  // int: "0", or an optional "-" and digits without a leading zero, within
  // the I-JSON range.
  std::int64_t integer() {
    const std::size_t start = pos_;
    take('-');
    if (!is_digit(peek())) fail("expected an integer");
    if (peek() == '0' && (pos_ > start || is_digit(peek(1)))) {
      fail(pos_ > start ? "negative zero is not an integer" : "leading zero in integer");
    }
    while (is_digit(peek())) ++pos_;
    std::int64_t value = 0;
    const char* first = text_.data() + start;
    const auto [end, error] = std::from_chars(first, text_.data() + pos_, value);
    if (error != std::errc() || value > kMaxExactInteger || value < -kMaxExactInteger) {
      fail_at("integer out of range", start);
    }
    return value;
  }

  std::string string_literal() {
    const char quote = text_[pos_++];
    std::string out;
    while (true) {
      if (at_end()) fail("unterminated string");
      const char c = text_[pos_];
      if (c == quote) {
        ++pos_;
        return out;
      }
      if (static_cast<unsigned char>(c) < 0x20) fail("control character in string");
      if (c != '\\') {
        const auto decoded = text::decode_utf8_at(text_, pos_);
        if (!decoded) fail("invalid UTF-8 in string");
        out.append(text_.substr(pos_, decoded->length));
        pos_ += decoded->length;
        continue;
      }
      ++pos_;
      const char escaped = peek();
      ++pos_;
      switch (escaped) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case '/': out += '/'; break;
        case '\\': out += '\\'; break;
        case 'u': text::append_utf8(out, unicode_escape()); break;
        default:
          if (escaped != quote) fail_at("invalid escape in string", pos_ - 2);
          out += quote;
      }
    }
  }

  unsigned hex4() {
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = peek();
      unsigned digit = 0;
      if (is_digit(c)) {
        digit = static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<unsigned>(c - 'A' + 10);
      } else {
        fail("expected four hexadecimal digits");
      }
      value = value * 16 + digit;
      ++pos_;
    }
    return value;
  }

  char32_t unicode_escape() {
    const unsigned first = hex4();
    if (first >= 0xDC00 && first <= 0xDFFF) fail("unpaired low surrogate");
    if (first < 0xD800 || first > 0xDBFF) return first;
    if (!take("\\u")) fail("unpaired high surrogate");
    const unsigned second = hex4();
    if (second < 0xDC00 || second > 0xDFFF) fail("unpaired high surrogate");
    return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
  }

  // Filter expressions.

  Expression logical_or() {
    const NestingGuard guard(*this);
    Expression first = logical_and();
    if (!next_is("||")) return first;
    Expression either;
    either.kind = Expression::Kind::Or;
    either.operands.push_back(std::move(first));
    while (next_is("||")) {
      skip_blanks();
      take("||");
      skip_blanks();
      either.operands.push_back(logical_and());
    }
    return either;
  }

  Expression logical_and() {
    Expression first = basic();
    if (!next_is("&&")) return first;
    Expression both;
    both.kind = Expression::Kind::And;
    both.operands.push_back(std::move(first));
    while (next_is("&&")) {
      skip_blanks();
      take("&&");
      skip_blanks();
      both.operands.push_back(basic());
    }
    return both;
  }

  // Whether `word` follows, after blanks; does not move.
  bool next_is(std::string_view word) const {
    std::size_t at = pos_;
    while (at < text_.size() && is_blank(text_[at])) ++at;
    return text_.substr(at, word.size()) == word;
  }

  Expression basic() {
    if (take('!')) {
      skip_blanks();
      Expression negated;
      negated.kind = Expression::Kind::Not;
      if (peek() == '(') {
        negated.operands.push_back(parenthesized());
      } else {
        negated.operands.push_back(test_expression(comparable()));
      }
      return negated;
    }
    if (peek() == '(') return parenthesized();
    const std::size_t start = pos_;
    Expression left = comparable();
    const auto op = comparison_op();
    if (!op) return test_expression(std::move(left), start);
    check_comparable(left, start);
    skip_blanks();
    const std::size_t right_start = pos_;
    Expression right = comparable();
    check_comparable(right, right_start);
    Expression comparison;
    comparison.kind = Expression::Kind::Comparison;
    comparison.comparison = *op;
    comparison.operands.push_back(std::move(left));
    comparison.operands.push_back(std::move(right));
    return comparison;
  }

  Expression parenthesized() {
    expect('(', "`(`");
    skip_blanks();
    Expression inner = logical_or();
    skip_blanks();
    expect(')', "`)`");
    return inner;
  }

  std::optional<ComparisonOp> comparison_op() {
    const std::size_t before = pos_;
    skip_blanks();
    if (take("==")) return ComparisonOp::Equal;
    if (take("!=")) return ComparisonOp::NotEqual;
    if (take("<=")) return ComparisonOp::LessOrEqual;
    if (take(">=")) return ComparisonOp::GreaterOrEqual;
    if (take('<')) return ComparisonOp::Less;
    if (take('>')) return ComparisonOp::Greater;
    pos_ = before;
    return std::nullopt;
  }

  // A test: a query (any), or a function whose result is logical or a node
  // list.
  Expression test_expression(Expression operand, std::optional<std::size_t> start = std::nullopt) {
    const std::size_t at = start.value_or(pos_);
    if (operand.kind == Expression::Kind::Literal) fail_at("a literal must be compared", at);
    if (operand.kind == Expression::Kind::Function && type_of(operand) == ExpressionType::Value) {
      fail_at("the result of this function must be compared", at);
    }
    return operand;
  }

  // A comparable: a literal, a singular query, or a function with a value
  // result.
  void check_comparable(const Expression& operand, std::size_t at) const {
    if (operand.kind == Expression::Kind::Query && !operand.query.singular()) {
      fail_at("a compared query must be singular", at);
    }
    if (operand.kind == Expression::Kind::Function && type_of(operand) != ExpressionType::Value) {
      fail_at("the result of this function cannot be compared", at);
    }
  }

  // A literal, a query from "@" or "$", or a function expression.
  Expression comparable() {
    Expression operand;
    const char c = peek();
    if (c == '@' || c == '$') {
      ++pos_;
      operand.kind = Expression::Kind::Query;
      operand.query = segments(c == '@');
      return operand;
    }
    if (c == '\'' || c == '"') {
      operand.literal = string_literal();
      return operand;
    }
    if (c == '-' || is_digit(c)) {
      operand.literal = number();
      return operand;
    }
    if (take("true")) {
      operand.literal = true;
    } else if (take("false")) {
      operand.literal = false;
    } else if (take("null")) {
      operand.literal = nullptr;
    } else if (c >= 'a' && c <= 'z') {
      return function();
    } else {
      fail("expected a literal, a query or a function");
    }
    if (is_alpha(peek()) || is_digit(peek()) || peek() == '_') fail("unexpected character after literal");
    return operand;
  }

  // number: (int / "-0") [frac] [exp]; an integer without fraction or
  // exponent keeps its integer form.
  Json number() {
    const std::size_t start = pos_;
    take('-');
    if (!is_digit(peek())) fail("expected a number");
    if (peek() == '0' && is_digit(peek(1))) fail("leading zero in number");
    while (is_digit(peek())) ++pos_;
    bool integral = true;
    if (take('.')) {
      integral = false;
      if (!is_digit(peek())) fail("expected digits after the decimal point");
      while (is_digit(peek())) ++pos_;
    }
    if (peek() == 'e' || peek() == 'E') {
      integral = false;
      ++pos_;
      if (peek() == '+' || peek() == '-') ++pos_;
      if (!is_digit(peek())) fail("expected exponent digits");
      while (is_digit(peek())) ++pos_;
    }
    const std::string digits(text_.substr(start, pos_ - start));
    if (integral && digits != "-0") {
      std::int64_t value = 0;
      const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
      if (error == std::errc()) return value < 0 ? Json(value) : Json(static_cast<std::uint64_t>(value));
    }
    return Json(std::strtod(digits.c_str(), nullptr));
  }

  Expression function() {
    const NestingGuard guard(*this);
    const std::size_t start = pos_;
    while (is_alpha(peek()) || is_digit(peek()) || peek() == '_') ++pos_;
    const std::string_view name = text_.substr(start, pos_ - start);
    Expression call;
    call.kind = Expression::Kind::Function;
    if (name == "length") {
      call.function = FunctionName::Length;
    } else if (name == "count") {
      call.function = FunctionName::Count;
    } else if (name == "match") {
      call.function = FunctionName::Match;
    } else if (name == "search") {
      call.function = FunctionName::Search;
    } else if (name == "value") {
      call.function = FunctionName::Value;
    } else {
      fail_at("unknown function `" + std::string(name) + "`", start);
    }
    expect('(', "`(` after the function name");
    skip_blanks();
    std::vector<std::size_t> starts;
    if (peek() != ')') {
      while (true) {
        starts.push_back(pos_);
        call.operands.push_back(argument());
        skip_blanks();
        if (peek() == ')') break;
        expect(',', "`,` or `)`");
        skip_blanks();
      }
    }
    expect(')', "`)`");
    check_arguments(call, starts, start);
    return call;
  }

  // A literal, a query or a function standing alone, else a logical
  // expression.
  Expression argument() {
    const std::size_t start = pos_;
    const char c = peek();
    if (c != '!' && c != '(') {
      Expression operand = comparable();
      const std::size_t after = pos_;
      skip_blanks();
      if (peek() == ',' || peek() == ')') {
        pos_ = after;
        return operand;
      }
    }
    pos_ = start;
    return logical_or();
  }

  static ExpressionType type_of(const Expression& e) {
    switch (e.kind) {
      case Expression::Kind::Literal: return ExpressionType::Value;
      case Expression::Kind::Query: return ExpressionType::NodeList;
      case Expression::Kind::Function:
        return e.function == FunctionName::Match || e.function == FunctionName::Search ? ExpressionType::Logical
                                                                                       : ExpressionType::Value;
      default: return ExpressionType::Logical;
    }
  }

  // Whether an argument fits a parameter of type `wanted` (RFC 9535
  // 2.4.3).
  static bool fits(const Expression& argument, ExpressionType wanted) {
    const bool query = argument.kind == Expression::Kind::Query;
    switch (wanted) {
      case ExpressionType::Value:
        return argument.kind == Expression::Kind::Literal || (query && argument.query.singular()) ||
               (argument.kind == Expression::Kind::Function && type_of(argument) == ExpressionType::Value);
      default: return query;
    }
  }

  void check_arguments(Expression& call, const std::vector<std::size_t>& starts, std::size_t start) const {
    std::vector<ExpressionType> parameters;
    switch (call.function) {
      case FunctionName::Length: parameters = {ExpressionType::Value}; break;
      case FunctionName::Count:
      case FunctionName::Value: parameters = {ExpressionType::NodeList}; break;
      default: parameters = {ExpressionType::Value, ExpressionType::Value}; break;
    }
    if (call.operands.size() != parameters.size()) fail_at("wrong number of function arguments", start);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
      if (!fits(call.operands[i], parameters[i])) fail_at("function argument of the wrong type", starts[i]);
    }
    const bool regex = call.function == FunctionName::Match || call.function == FunctionName::Search;
    if (regex && call.operands[1].kind == Expression::Kind::Literal) {
      call.pattern_is_literal = true;
      const Json& pattern = call.operands[1].literal;
      if (pattern.is_string()) call.pattern = compile_i_regexp(pattern.get_ref<const std::string&>());
    }
  }

  // Counts one level of nesting for as long as it lives.
  struct NestingGuard {
    explicit NestingGuard(Parser& owner) : parser(owner) {
      if (++parser.depth_ > kMaxNesting) parser.fail("filter expressions nested too deeply");
    }
    ~NestingGuard() { --parser.depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    Parser& parser;
  };

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

std::string SyntaxError::text() const { return message + " at offset " + std::to_string(offset); }

std::variant<Query, SyntaxError> parse_query(std::string_view text) {
  try {
    return Parser(text).whole_query();
  } catch (const Failed& failed) {
    return failed.error;
  }
}

}  // namespace velk::zorv::jsonpath
