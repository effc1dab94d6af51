#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/record/sink.hpp"
#include "python/binding/ref.hpp"

namespace velk::python {

// A record writer's target that builds Python objects directly: an object
// becomes a dict with its members in writing order, an array a list, a text
// a str, integers an int (the full signed and unsigned 64-bit ranges), a
// float a float (a non-finite one None, as in the JSON forms), null None, a
// boolean a bool, a stored JSON value its Python value. The result is the
// Python value of the record's JSON value, without building that value.
// Failures of the interpreter are thrown as PythonError; a stored value that
// would nest past json::kMaxValueDepth levels as json::ValueTooDeepError.
class PySink final : public record::Sink {
 public:
  void begin_object() override;
  void key(std::string_view name) override;
  void end_object() override;
  void begin_array() override;
  void end_array() override;
  void null() override;
  void boolean(bool value) override;
  void unsigned_integer(std::uint64_t value) override;
  void signed_integer(std::int64_t value) override;
  void single(float value) override;
  void double_float(double value) override;
  void string(std::string_view text) override;
  void json(const Json& value) override;

  // The value written (null when nothing was).
  Ref take() { return std::move(root_); }

 private:
  void put(Ref value);
  void open(Ref container);
  void close();

  Ref root_;
  // The open containers, innermost last, each with the key its next value
  // takes (unused for lists).
  struct Open {
    Ref container;
    Ref key;
  };
  std::vector<Open> open_;
};

}  // namespace velk::python
