#pragma once

#include <Python.h>

#include <cstdint>
#include <optional>
#include <string>

#include "python/binding/binding.hpp"

namespace velk::probe {

// A counter with a borrow-taking method for every borrow kind.
class Counter {
 public:
  Counter(std::int64_t value, std::int64_t step);
  Counter(const Counter& other);
  Counter(Counter&& other) noexcept;
  Counter& operator=(const Counter&) = delete;
  Counter& operator=(Counter&&) = delete;
  ~Counter();

  std::int64_t value() const { return value_; }
  void set_value(std::int64_t value) { value_ = value; }
  std::int64_t step() const { return step_; }
  std::int64_t add(std::optional<std::int64_t> amount);
  void merge(const Counter& other, const Counter* extra);

  // Native Counter values alive in the process.
  static std::int64_t live();

 private:
  std::int64_t value_;
  std::int64_t step_;
};

// Holds one Python object; takes part in garbage collection.
struct Holder {
  python::Ref held;

  int traverse(visitproc visit, void* arg) const { return python::visit_ref(held, visit, arg); }
  void clear() { held = python::Ref(); }
};

// A class without constructor: instances come from a function.
struct Token {
  std::string name;
};

// A class whose class attribute fails to compute.
struct Broken {};

// A class whose class attribute runs a Python hook, so that its creation
// lets other threads run.
struct Lazy {};

}  // namespace velk::probe

namespace velk::python {
template <>
const ClassSpec& class_spec<probe::Counter>();
template <>
const ClassSpec& class_spec<probe::Holder>();
template <>
const ClassSpec& class_spec<probe::Token>();
template <>
const ClassSpec& class_spec<probe::Broken>();
template <>
const ClassSpec& class_spec<probe::Lazy>();
}  // namespace velk::python
