#include <atomic>
#include <string>

#include "probe_classes.hpp"

namespace velk::probe {
namespace {

std::atomic<std::int64_t> g_live{0};

Counter make_counter(std::int64_t start, std::int64_t step) { return Counter(start, step); }

Counter counter_from_text(std::string text) {
  if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos) {
    throw python::PythonError::with_message(PyExc_ValueError, "not a number: " + text);
  }
  return Counter(std::stoll(text), 1);
}

std::int64_t peek(const Counter& counter) { return counter.value(); }

// Calls back into Python while holding a shared borrow of the counter.
python::Ref visit(const Counter& /*counter*/, PyObject* callback) {
  return python::Ref::checked(PyObject_CallNoArgs(callback));
}

// Calls back into Python while holding an exclusive borrow of the counter.
python::Ref update(Counter& /*counter*/, PyObject* callback) {
  return python::Ref::checked(PyObject_CallNoArgs(callback));
}

// Read as unsigned, so that a negative count does not fit a length.
std::uint64_t length(const Counter& counter) { return static_cast<std::uint64_t>(counter.value()); }

std::int64_t multiple(const Counter& counter, std::int64_t index) { return counter.value() * index; }

std::optional<bool> compare(const Counter& left, const Counter& right, python::CompareOp op) {
  switch (op) {
    case python::CompareOp::equal: return left.value() == right.value();
    case python::CompareOp::not_equal: return left.value() != right.value();
    default: return std::nullopt;
  }
}

std::string repr(const Counter& counter) { return "Counter(value=" + std::to_string(counter.value()) + ")"; }

Counter origin() { return Counter(0, 1); }
std::int64_t limit() { return 1000; }

}  // namespace

Counter::Counter(std::int64_t value, std::int64_t step) : value_(value), step_(step) { ++g_live; }
Counter::Counter(const Counter& other) : value_(other.value_), step_(other.step_) { ++g_live; }
Counter::Counter(Counter&& other) noexcept : value_(other.value_), step_(other.step_) { ++g_live; }
Counter::~Counter() { --g_live; }

std::int64_t Counter::add(std::optional<std::int64_t> amount) {
  value_ += amount.value_or(step_);
  return value_;
}

void Counter::merge(const Counter& other, const Counter* extra) {
  value_ += other.value_ + (extra == nullptr ? 0 : extra->value_);
}

std::int64_t Counter::live() { return g_live.load(); }

}  // namespace velk::probe

namespace velk::python {

template <>
const ClassSpec& class_spec<probe::Counter>() {
  using probe::Counter;
  static const ClassSpec spec =
      ClassBuilder<Counter>("Counter", "velk.probe", "Counts in steps.")
          .constructor<"__new__(start=0, *, step=1)", &probe::make_counter>()
          .method<"add(amount=None)", &Counter::add>("Adds the amount, or one step, and returns the new value.")
          .method<"peek()", &probe::peek>("Returns the value.")
          .method<"merge(other, extra=None)", &Counter::merge>("Adds the values of other counters.")
          .method<"visit(callback)", &probe::visit>("Calls back while the counter is borrowed shared.")
          .method<"update(callback)", &probe::update>("Calls back while the counter is borrowed exclusively.")
          .static_method<"from_text(text)", &probe::counter_from_text>("Reads a counter from decimal text.")
          .static_method<"live()", &Counter::live>("Native counters alive in the process.")
          .property<&Counter::value, &Counter::set_value>("value", "The count.")
          .getter<&Counter::step>("step", "The step added by add().")
          .class_attribute<&probe::origin>("ORIGIN")
          .class_attribute<&probe::limit>("LIMIT")
          .len<&probe::length>()
          .subscript<"index", &probe::multiple>()
          .compare<&probe::compare>()
          .repr<&probe::repr>()
          .build();
  return spec;
}

}  // namespace velk::python
