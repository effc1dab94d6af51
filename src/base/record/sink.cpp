#include "base/record/sink.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#include "base/json/float_text.hpp"
#include "base/json/json_writer.hpp"
#include "base/json/value_depth.hpp"

namespace velk::record {

void check_stored_depth(const Json& value, std::size_t open) {
  if (json::nests_deeper_than(value, json::kMaxValueDepth - static_cast<int>(open))) {
    throw json::ValueTooDeepError();
  }
}

int json_text_levels(std::string_view text) {
  int open = 0;
  int deepest = 0;
  bool in_string = false;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (in_string) {
      if (c == '\\') {
        ++at;  // the escaped character cannot end the string
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      ++open;
      if (open > deepest) deepest = open;
    } else if (c == ']' || c == '}') {
      --open;
    }
  }
  return deepest;
}

void ValueSink::put(Json value) {
  if (open_.empty()) {
    root_ = std::move(value);
    return;
  }
  Json& container = *open_.back();
  if (container.is_array()) {
    container.push_back(std::move(value));
  } else {
    container[keys_.back()] = std::move(value);
  }
}

void ValueSink::open(Json container) {
  put(std::move(container));
  Json* opened = &root_;
  if (open_.size() > 0) {
    Json& parent = *open_.back();
    opened = parent.is_array() ? &parent.back() : &parent[keys_.back()];
  }
  open_.push_back(opened);
  keys_.emplace_back();
}

void ValueSink::close() {
  open_.pop_back();
  keys_.pop_back();
}

void ValueSink::begin_object() { open(Json::object()); }

void ValueSink::key(std::string_view name) { keys_.back() = std::string(name); }

void ValueSink::end_object() { close(); }

void ValueSink::begin_array() { open(Json::array()); }

void ValueSink::end_array() { close(); }

void ValueSink::null() { put(Json()); }
void ValueSink::boolean(bool value) { put(Json(value)); }
void ValueSink::unsigned_integer(std::uint64_t value) { put(Json(value)); }

void ValueSink::signed_integer(std::int64_t value) {
  if (value >= 0) {
    put(Json(static_cast<std::uint64_t>(value)));
  } else {
    put(Json(value));
  }
}

void ValueSink::single(float value) {
  if (std::isfinite(value)) {
    put(Json(static_cast<double>(value)));
  } else {
    put(Json());
  }
}

void ValueSink::double_float(double value) {
  if (std::isfinite(value)) {
    put(Json(value));
  } else {
    put(Json());
  }
}

void ValueSink::string(std::string_view text) { put(Json(std::string(text))); }

void ValueSink::json(const Json& value) {
  check_stored_depth(value, open_.size());
  put(value);
}

void TextSink::new_line() {
  const std::size_t width = 2 * empty_.size();
  char* const line = out_.room(width + 1);
  line[0] = '\n';
  std::memset(line + 1, ' ', width);
  out_.advance(line + width + 1);
}

void TextSink::before_value() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (empty_.empty()) {
    out_.resume();
    return;
  }
  if (!empty_.back()) out_.put(',');
  empty_.back() = false;
  if (layout_ == Layout::Indented) new_line();
}

void TextSink::begin(char bracket) {
  before_value();
  out_.put(bracket);
  empty_.push_back(true);
}

void TextSink::end(char bracket) {
  const bool was_empty = empty_.back();
  empty_.pop_back();
  if (layout_ == Layout::Indented && !was_empty) new_line();
  out_.put(bracket);
  after_value();
}

void TextSink::begin_object() { begin('{'); }
void TextSink::end_object() { end('}'); }
void TextSink::begin_array() { begin('['); }
void TextSink::end_array() { end(']'); }

void TextSink::key(std::string_view name) {
  before_value();
  json::append_json_string(out_, name);
  out_.put(layout_ == Layout::Indented ? ": " : ":");
  after_key_ = true;
}

void TextSink::null() {
  before_value();
  out_.put("null");
  after_value();
}

void TextSink::boolean(bool value) {
  before_value();
  out_.put(value ? "true" : "false");
  after_value();
}

namespace {

template <typename Integer>
void append_sink_integer(json::TextOutput& out, Integer value) {
  constexpr std::size_t kMostDigits = 24;
  char* const digits = out.room(kMostDigits);
  out.advance(std::to_chars(digits, digits + kMostDigits, value).ptr);
}

}  // namespace

void TextSink::unsigned_integer(std::uint64_t value) {
  before_value();
  append_sink_integer(out_, value);
  after_value();
}

void TextSink::signed_integer(std::int64_t value) {
  before_value();
  append_sink_integer(out_, value);
  after_value();
}

void TextSink::single(float value) {
  before_value();
  out_.append_to_string([&](std::string& text) { json::append_f32_json_text(text, value); });
  after_value();
}

void TextSink::double_float(double value) {
  before_value();
  out_.append_to_string([&](std::string& text) { json::append_f64_json_text(text, value); });
  after_value();
}

void TextSink::string(std::string_view text) {
  before_value();
  json::append_json_string(out_, text);
  after_value();
}

void TextSink::json(const Json& value) {
  // The open containers count toward the value's depth, checked as it is
  // written; its indented lines continue at the current level.
  const int open = static_cast<int>(empty_.size());
  before_value();
  if (layout_ == Layout::Compact) {
    json::append_compact_json(out_, value, open);
  } else {
    json::append_indented_json(out_, value, open);
  }
  after_value();
}

bool TextSink::raw_json_value(std::string_view text, int levels) {
  // Past the limit the step-by-step write decides, as the stored values in
  // it are checked where they stand. The kept texts leave absent members
  // out: a sink told to write them as null walks the value.
  if (layout_ != Layout::Compact || absent_members() != AbsentMembers::LeftOut ||
      static_cast<int>(empty_.size()) + levels > json::kMaxValueDepth) {
    return false;
  }
  before_value();
  out_.put(text);
  after_value();
  return true;
}

}  // namespace velk::record
