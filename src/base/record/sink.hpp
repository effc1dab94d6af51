#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/text_output.hpp"
#include "base/value/json.hpp"

namespace velk::record {

// What a writer does with an optional member that is absent: leaves it out
// (the house rule), or writes it as null, for documents that print every
// member of a record whether set or not. Members declared written_as_null
// are written as null either way; a list left out when empty
// (defaulted_unless_empty) stays left out.
enum class AbsentMembers { LeftOut, WrittenAsNull };

// The target of a record writer: a JSON value, JSON text or a YAML document,
// built by the same steps (open an object, a key then one value, close it;
// arrays likewise).
class Sink {
 public:
  explicit Sink(AbsentMembers absent = AbsentMembers::LeftOut) : absent_(absent) {}
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;
  virtual ~Sink() = default;

  virtual void begin_object() = 0;
  virtual void key(std::string_view name) = 0;
  virtual void end_object() = 0;
  virtual void begin_array() = 0;
  virtual void end_array() = 0;

  virtual void null() = 0;
  virtual void boolean(bool value) = 0;
  virtual void unsigned_integer(std::uint64_t value) = 0;
  virtual void signed_integer(std::int64_t value) = 0;
  // Not finite: written as null.
  virtual void single(float value) = 0;
  virtual void double_float(double value) = 0;
  virtual void string(std::string_view text) = 0;
  // A stored JSON value, written unchanged (json::ValueTooDeepError when it
  // would reach past json::kMaxValueDepth levels, counted from the outermost
  // value written).
  virtual void json(const Json& value) = 0;

  // Puts the local tag !name on the object written next, where the target
  // has tags, and says whether it did. Only YAML has tags (a version bump
  // `!pre {identifier: rc.1}`); the JSON targets answer false, and the
  // writer writes the untagged form instead ({"pre": {"identifier": ...}}).
  // The writing side of Source::peek_tag().
  virtual bool tag_next_object(std::string_view /*name*/) { return false; }

  // Writes a value given as the compact JSON text a compact TextSink wrote
  // for it, nesting arrays and objects `levels` deep (json_text_levels),
  // where the target takes text and the value stays within
  // json::kMaxValueDepth levels counted from the outermost value written,
  // and says whether it did. Only compact JSON text takes it; otherwise the
  // writer writes the value step by step instead, refused as it would be
  // refused then.
  virtual bool raw_json_value(std::string_view /*text*/, int /*levels*/) { return false; }

  AbsentMembers absent_members() const { return absent_; }

 private:
  AbsentMembers absent_;
};

// How deeply arrays and objects nest in JSON text (a scalar has no level, []
// one, [[]] two), for Sink::raw_json_value.
int json_text_levels(std::string_view text);

// Refuses, with json::ValueTooDeepError, a stored value that would nest past
// json::kMaxValueDepth levels below the `open` containers around it.
void check_stored_depth(const Json& value, std::size_t open);

// Builds a JSON value. A single-precision float is held as the double of
// exactly its value.
class ValueSink final : public Sink {
 public:
  explicit ValueSink(AbsentMembers absent = AbsentMembers::LeftOut) : Sink(absent) {}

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

  Json take() { return std::move(root_); }

 private:
  void put(Json value);
  // Adds an empty container where the next value goes and makes it current.
  void open(Json container);
  void close();

  Json root_;
  std::vector<Json*> open_;
  std::vector<std::string> keys_;
};

// Appends JSON text: compact (no whitespace) or indented by two spaces per
// level. A single-precision float is written as the shortest decimal that
// reads back as the same single-precision value. The text of each value
// written at the outermost level is in `out` as soon as it is complete; a
// stored value refused as too deep leaves part of its text behind.
class TextSink final : public Sink {
 public:
  enum class Layout { Compact, Indented };
  TextSink(std::string& out, Layout layout, AbsentMembers absent = AbsentMembers::LeftOut)
      : Sink(absent), out_(out), layout_(layout) {
    empty_.reserve(kUsualDepth);
  }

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
  bool raw_json_value(std::string_view text, int levels) override;

 private:
  void before_value();
  // After a value: the outermost one complete, its text is left in `out`.
  void after_value() {
    if (empty_.empty()) out_.finish();
  }
  void begin(char bracket);
  void end(char bracket);
  void new_line();

  // Open containers most records stay within, room for which is made once.
  static constexpr std::size_t kUsualDepth = 16;

  json::TextOutput out_;
  Layout layout_;
  std::vector<char> empty_;  // per open container: nothing written in it yet (0 or 1)
  bool after_key_ = false;
};

}  // namespace velk::record
