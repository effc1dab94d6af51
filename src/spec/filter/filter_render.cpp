#include "spec/filter/filter_render.hpp"

#include <cmath>
#include <string_view>

#include "base/json/float_text.hpp"
#include "spec/filter/filter_text.hpp"

namespace velk::spec {
namespace {

// Where a node stands; it decides which groupings need parentheses.
enum class Context { Top, OrOperand, AndOperand, NotOperand };

bool is_lower_case(std::string_view text) {
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') return false;
  }
  return true;
}

bool is_reserved_word(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower == "and" || lower == "or" || lower == "not" || lower == "in" || lower == "exists" || lower == "true" ||
         lower == "false";
}

// A segment is written bare when it reads back as the same text: a word,
// and not a keyword or boolean in any case but lower case (those read back
// in lower case).
bool segment_reads_back_bare(std::string_view segment) {
  if (!looks_like_word(segment)) return false;
  return !is_reserved_word(segment) || is_lower_case(segment);
}

std::string render_key(std::string_view key) {
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = key.find('.', start);
    const std::string_view segment = key.substr(start, dot == std::string_view::npos ? dot : dot - start);
    if (!segment_reads_back_bare(segment)) return quote_filter_string(key);
    if (dot == std::string_view::npos) return std::string(key);
    start = dot + 1;
  }
}

std::string render_field(const FilterField& field) {
  switch (field.kind) {
    case FilterField::Kind::Label: return "labels." + render_key(field.text);
    case FilterField::Kind::Annotation: return "annotations." + render_key(field.text);
    case FilterField::Kind::Attribute: return "attributes." + render_key(field.text);
    case FilterField::Kind::Plain: return field.text;
  }
  return {};
}

// The shortest decimal that reads back as the same double. A literal beyond
// the double range reads as an infinity of its sign; the shortest literal
// that does is 2 followed by 308 zeros (1e308 is still finite).
std::string render_float(double value) {
  if (std::isinf(value)) return std::string(value < 0 ? "-2" : "2") + std::string(308, '0') + ".0";
  std::string text = json::f64_plain_text(value);
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

struct ValueRenderer {
  std::string operator()(const std::string& text) const { return quote_filter_string(text); }
  std::string operator()(std::int64_t number) const { return std::to_string(number); }
  std::string operator()(double number) const { return render_float(number); }
  std::string operator()(bool flag) const { return flag ? "true" : "false"; }
  std::string operator()(FilterDuration duration) const { return std::to_string(duration.nanos) + "ns"; }
};

std::string render_value(const FilterValue& value) { return std::visit(ValueRenderer{}, value); }

std::string render_list(const FilterOperand& operand) {
  std::string out = "[";
  const auto& values = std::get<std::vector<FilterValue>>(operand);
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out += ", ";
    out += render_value(values[i]);
  }
  return out + "]";
}

std::string render_operation(const FilterPredicate& predicate) {
  const auto value = [&] { return render_value(std::get<FilterValue>(predicate.operand)); };
  const auto pattern = [&] { return quote_filter_string(std::get<FilterPattern>(predicate.operand).text); };
  switch (predicate.op) {
    case FilterOp::Eq: return "= " + value();
    case FilterOp::Ne: return "!= " + value();
    case FilterOp::Gt: return "> " + value();
    case FilterOp::Ge: return ">= " + value();
    case FilterOp::Lt: return "< " + value();
    case FilterOp::Le: return "<= " + value();
    case FilterOp::Matches: return "=~ " + pattern();
    case FilterOp::NotMatches: return "!~ " + pattern();
    case FilterOp::In: return "in " + render_list(predicate.operand);
    case FilterOp::NotIn: return "not in " + render_list(predicate.operand);
    case FilterOp::Exists: return "exists";
    case FilterOp::NotExists: return "not exists";
  }
  return {};
}

std::string render_node(const FilterQuery& node, Context context);

std::string grouped(const FilterQuery& node) { return "(" + render_node(node, Context::Top) + ")"; }

std::string render_chain(const FilterQuery& node, std::string_view separator, Context operand_context) {
  std::string out;
  for (std::size_t i = 0; i < node.children.size(); ++i) {
    if (i > 0) out += separator;
    const FilterQuery& child = node.children[i];
    out += child.kind == node.kind ? grouped(child) : render_node(child, operand_context);
  }
  return out;
}

std::string render_node(const FilterQuery& node, Context context) {
  switch (node.kind) {
    case FilterQuery::Kind::Predicate:
      return render_field(node.predicate->field) + " " + render_operation(*node.predicate);
    case FilterQuery::Kind::Not: {
      const FilterQuery& child = node.children.front();
      const bool chain = child.kind == FilterQuery::Kind::And || child.kind == FilterQuery::Kind::Or;
      return "not " + (chain ? grouped(child) : render_node(child, Context::NotOperand));
    }
    case FilterQuery::Kind::And: return render_chain(node, " and ", Context::AndOperand);
    case FilterQuery::Kind::Or: {
      const std::string inside = render_chain(node, " or ", Context::OrOperand);
      return context == Context::AndOperand ? "(" + inside + ")" : inside;
    }
  }
  return {};
}

}  // namespace

std::string render_filter_query(const FilterQuery& query) { return render_node(query, Context::Top); }

}  // namespace velk::spec
