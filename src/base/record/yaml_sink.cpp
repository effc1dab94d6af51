#include "base/record/yaml_sink.hpp"

namespace velk::record {

void YamlSink::begin_object() {
  emitter_.begin_mapping(next_tag_);
  next_tag_.clear();
  ++open_;
}

void YamlSink::key(std::string_view name) { emitter_.write_text(name); }

void YamlSink::end_object() {
  emitter_.end_mapping();
  --open_;
}

void YamlSink::begin_array() {
  emitter_.begin_sequence();
  ++open_;
}

void YamlSink::end_array() {
  emitter_.end_sequence();
  --open_;
}

void YamlSink::null() { emitter_.write_null(); }
void YamlSink::boolean(bool value) { emitter_.write_boolean(value); }
void YamlSink::unsigned_integer(std::uint64_t value) { emitter_.write_unsigned(value); }
void YamlSink::signed_integer(std::int64_t value) { emitter_.write_integer(value); }
void YamlSink::single(float value) { emitter_.write_single(value); }
void YamlSink::double_float(double value) { emitter_.write_float(value); }
void YamlSink::string(std::string_view text) { emitter_.write_text(text); }

void YamlSink::json(const Json& value) {
  check_stored_depth(value, open_);
  emitter_.write_json(value);
}

bool YamlSink::tag_next_object(std::string_view name) {
  next_tag_ = "!";
  next_tag_ += name;
  return true;
}

}  // namespace velk::record
