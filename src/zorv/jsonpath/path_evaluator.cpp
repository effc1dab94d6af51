#include "zorv/jsonpath/path_evaluator.hpp"

#include <algorithm>

#include "base/text/utf8.hpp"
#include "zorv/jsonpath/i_regexp.hpp"

namespace velk::zorv::jsonpath {

namespace {

using Nodes = std::vector<const Json*>;

// The value of a comparable or a function argument: a JSON value, or
// nothing (a singular query that selected no node, a function without a
// result).
class Operand {
 public:
  Operand() = default;
  explicit Operand(const Json* borrowed) : borrowed_(borrowed) {}
  explicit Operand(Json owned) : owned_(std::move(owned)), has_owned_(true) {}

  const Json* get() const noexcept { return has_owned_ ? &owned_ : borrowed_; }

 private:
  const Json* borrowed_ = nullptr;
  Json owned_;
  bool has_owned_ = false;
};

class Evaluator {
 public:
  explicit Evaluator(const Json& root) : root_(root) {}

  void run(const Query& query, const Json& start, Nodes& out) const {
    Nodes current{&start};
    Nodes next;
    for (const Segment& segment : query.segments) {
      next.clear();
      for (const Json* node : current) {
        if (segment.descendant) {
          descend(segment, *node, next);
        } else {
          apply_selectors(segment, *node, next);
        }
      }
      current.swap(next);
    }
    out.insert(out.end(), current.begin(), current.end());
  }

 private:
  void descend(const Segment& segment, const Json& node, Nodes& out) const {
    apply_selectors(segment, node, out);
    if (node.is_array() || node.is_object()) {
      for (const Json& child : node) descend(segment, child, out);
    }
  }

  void apply_selectors(const Segment& segment, const Json& node, Nodes& out) const {
    for (const Selector& selector : segment.selectors) {
      std::visit([&](const auto& s) { select(s, node, out); }, selector);
    }
  }

  void select(const NameSelector& s, const Json& node, Nodes& out) const {
    if (!node.is_object()) return;
    const auto found = node.find(s.name);
    if (found != node.end()) out.push_back(&*found);
  }

  void select(const WildcardSelector&, const Json& node, Nodes& out) const {
    if (!node.is_array() && !node.is_object()) return;
    for (const Json& child : node) out.push_back(&child);
  }

  void select(const IndexSelector& s, const Json& node, Nodes& out) const {
    if (!node.is_array()) return;
    const auto size = static_cast<std::int64_t>(node.size());
    const std::int64_t index = s.index < 0 ? size + s.index : s.index;
    if (index >= 0 && index < size) out.push_back(&node[static_cast<std::size_t>(index)]);
  }

  // The slice of RFC 9535 2.3.4.2.2: bounds normalized and clamped, then
  // stepped forwards or backwards; a step of 0 selects nothing.
  void select(const SliceSelector& s, const Json& node, Nodes& out) const {
    if (!node.is_array() || s.step == 0) return;
    const auto len = static_cast<std::int64_t>(node.size());
    const auto normalize = [len](std::int64_t i) { return i >= 0 ? i : len + i; };
    const std::int64_t step = s.step;
    const std::int64_t start = s.start ? normalize(*s.start) : (step > 0 ? 0 : len - 1);
    const std::int64_t end = s.end ? normalize(*s.end) : (step > 0 ? len : -len - 1);
    if (step > 0) {
      const std::int64_t lower = std::min(std::max(start, std::int64_t{0}), len);
      const std::int64_t upper = std::min(std::max(end, std::int64_t{0}), len);
      for (std::int64_t i = lower; i < upper; i += step) out.push_back(&node[static_cast<std::size_t>(i)]);
    } else {
      const std::int64_t upper = std::min(std::max(start, std::int64_t{-1}), len - 1);
      const std::int64_t lower = std::min(std::max(end, std::int64_t{-1}), len - 1);
      for (std::int64_t i = upper; lower < i; i += step) out.push_back(&node[static_cast<std::size_t>(i)]);
    }
  }

  void select(const FilterSelector& s, const Json& node, Nodes& out) const {
    if (!node.is_array() && !node.is_object()) return;
    for (const Json& child : node) {
      if (test(*s.condition, child)) out.push_back(&child);
    }
  }

  // Logical expressions, with `current` the node "@" stands for.
  bool test(const Expression& e, const Json& current) const {
    switch (e.kind) {
      case Expression::Kind::Or:
        return std::any_of(e.operands.begin(), e.operands.end(),
                           [&](const Expression& operand) { return test(operand, current); });
      case Expression::Kind::And:
        return std::all_of(e.operands.begin(), e.operands.end(),
                           [&](const Expression& operand) { return test(operand, current); });
      case Expression::Kind::Not: return !test(e.operands.front(), current);
      case Expression::Kind::Comparison:
        return compare(e.comparison, value_of(e.operands[0], current).get(), value_of(e.operands[1], current).get());
      case Expression::Kind::Query: {
        Nodes nodes;
        run(e.query, e.query.from_current ? current : root_, nodes);
        return !nodes.empty();
      }
      case Expression::Kind::Function: return logical_function(e, current);
      default: return false;
    }
  }

  Nodes nodes_of(const Expression& e, const Json& current) const {
    Nodes nodes;
    run(e.query, e.query.from_current ? current : root_, nodes);
    return nodes;
  }

  // A comparable or a value argument: a literal, a singular query or a
  // function with a value result.
  Operand value_of(const Expression& e, const Json& current) const {
    switch (e.kind) {
      case Expression::Kind::Literal: return Operand(&e.literal);
      case Expression::Kind::Query: {
        const Nodes nodes = nodes_of(e, current);
        return nodes.size() == 1 ? Operand(nodes.front()) : Operand();
      }
      default: return value_function(e, current);
    }
  }

  Operand value_function(const Expression& e, const Json& current) const {
    switch (e.function) {
      case FunctionName::Length: {
        const Operand argument = value_of(e.operands[0], current);
        const Json* value = argument.get();
        if (value == nullptr) return Operand();
        if (value->is_string()) {
          return Operand(Json(text::count_scalar_values(value->get_ref<const std::string&>())));
        }
        if (value->is_array() || value->is_object()) return Operand(Json(value->size()));
        return Operand();
      }
      case FunctionName::Count: return Operand(Json(nodes_of(e.operands[0], current).size()));
      default: {
        const Nodes nodes = nodes_of(e.operands[0], current);
        return nodes.size() == 1 ? Operand(nodes.front()) : Operand();
      }
    }
  }

  bool logical_function(const Expression& e, const Json& current) const {
    const Operand subject = value_of(e.operands[0], current);
    const Json* text = subject.get();
    if (text == nullptr || !text->is_string()) return false;
    std::shared_ptr<const RE2> compiled = e.pattern;
    if (!e.pattern_is_literal) {
      const Operand pattern = value_of(e.operands[1], current);
      if (pattern.get() == nullptr || !pattern.get()->is_string()) return false;
      compiled = compile_i_regexp(pattern.get()->get_ref<const std::string&>());
    }
    if (!compiled) return false;
    const std::string& subject_text = text->get_ref<const std::string&>();
    if (e.function == FunctionName::Match) return RE2::FullMatch(subject_text, *compiled);
    return RE2::PartialMatch(subject_text, *compiled);
  }

  static bool equal(const Json* left, const Json* right) {
    if (left == nullptr || right == nullptr) return left == right;
    if (left->is_number() && right->is_number()) return as_double(*left) == as_double(*right);
    if (left->type() != right->type()) {
      return false;
    }
    if (left->is_array()) {
      if (left->size() != right->size()) return false;
      for (std::size_t i = 0; i < left->size(); ++i) {
        if (!equal(&(*left)[i], &(*right)[i])) return false;
      }
      return true;
    }
    if (left->is_object()) {
      if (left->size() != right->size()) return false;
      for (const auto& [key, value] : left->items()) {
        const auto other = right->find(key);
        if (other == right->end() || !equal(&value, &*other)) return false;
      }
      return true;
    }
    return *left == *right;
  }

  static bool less(const Json* left, const Json* right) {
    if (left == nullptr || right == nullptr) return false;
    if (left->is_number() && right->is_number()) return as_double(*left) < as_double(*right);
    if (left->is_string() && right->is_string()) {
      return left->get_ref<const std::string&>() < right->get_ref<const std::string&>();
    }
    return false;
  }

  static bool compare(ComparisonOp op, const Json* left, const Json* right) {
    switch (op) {
      case ComparisonOp::Equal: return equal(left, right);
      case ComparisonOp::NotEqual: return !equal(left, right);
      case ComparisonOp::Less: return less(left, right);
      case ComparisonOp::LessOrEqual: return less(left, right) || equal(left, right);
      case ComparisonOp::Greater: return less(right, left);
      default: return less(right, left) || equal(left, right);
    }
  }

  static double as_double(const Json& number) {
    if (number.is_number_unsigned()) return static_cast<double>(number.get<std::uint64_t>());
    if (number.is_number_integer()) return static_cast<double>(number.get<std::int64_t>());
    return number.get<double>();
  }

  const Json& root_;
};

}  // namespace

void select_nodes(const Query& query, const Json& root, std::vector<const Json*>& nodes) {
  Evaluator(root).run(query, root, nodes);
}

}  // namespace velk::zorv::jsonpath
