#include "base/yaml/emitter.hpp"

#include <yaml.h>

#include <string>

#include "base/error/failure_report.hpp"
#include "base/json/float_text.hpp"
#include "base/json/value_depth.hpp"
#include "base/yaml/scalar.hpp"

namespace velk::yaml {
namespace {

yaml_char_t* chars(const std::string& text) { return reinterpret_cast<yaml_char_t*>(const_cast<char*>(text.c_str())); }

int append_output(void* data, unsigned char* buffer, size_t size) {
  static_cast<std::string*>(data)->append(reinterpret_cast<const char*>(buffer), size);
  return 1;
}

yaml_scalar_style_t text_style(std::string_view text) {
  if (text.find('\n') != std::string_view::npos) return YAML_LITERAL_SCALAR_STYLE;
  if (needs_quotes_to_stay_text(text)) return YAML_SINGLE_QUOTED_SCALAR_STYLE;
  return YAML_ANY_SCALAR_STYLE;
}

}  // namespace

class Emitter::Impl {
 public:
  Impl() {
    yaml_emitter_initialize(&emitter_);
    yaml_emitter_set_output(&emitter_, append_output, &output_);
    yaml_emitter_set_unicode(&emitter_, 1);
    yaml_emitter_set_width(&emitter_, -1);
    yaml_emitter_set_indent(&emitter_, 2);
    yaml_emitter_set_break(&emitter_, YAML_LN_BREAK);

    yaml_event_t event;
    yaml_stream_start_event_initialize(&event, YAML_UTF8_ENCODING);
    emit(event);
    yaml_document_start_event_initialize(&event, nullptr, nullptr, nullptr, 1);
    emit(event);
  }
  ~Impl() { yaml_emitter_delete(&emitter_); }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  void begin_mapping(std::string_view local_tag) {
    const std::string tag(local_tag);
    yaml_event_t event;
    const bool initialized = yaml_mapping_start_event_initialize(&event, nullptr, tag.empty() ? nullptr : chars(tag),
                                                                 tag.empty() ? 1 : 0, YAML_BLOCK_MAPPING_STYLE);
    if (!initialized) fail("tag is not valid UTF-8");
    emit(event);
  }

  void end_mapping() {
    yaml_event_t event;
    yaml_mapping_end_event_initialize(&event);
    emit(event);
  }

  void begin_sequence() {
    yaml_event_t event;
    yaml_sequence_start_event_initialize(&event, nullptr, nullptr, 1, YAML_BLOCK_SEQUENCE_STYLE);
    emit(event);
  }

  void end_sequence() {
    yaml_event_t event;
    yaml_sequence_end_event_initialize(&event);
    emit(event);
  }

  // libyaml copies the text into the event; it needs a pointer even for
  // an empty text.
  void scalar(std::string_view text, yaml_scalar_style_t style) {
    const char* bytes = text.empty() ? "" : text.data();
    yaml_event_t event;
    const bool initialized =
        yaml_scalar_event_initialize(&event, nullptr, nullptr, reinterpret_cast<const yaml_char_t*>(bytes),
                                     static_cast<int>(text.size()), 1, 1, style);
    if (!initialized) fail("text is not valid UTF-8");
    emit(event);
  }

  std::string finish() {
    yaml_event_t event;
    yaml_document_end_event_initialize(&event, 1);
    emit(event);
    yaml_stream_end_event_initialize(&event);
    emit(event);
    if (!yaml_emitter_flush(&emitter_)) fail_with_problem();
    return std::move(output_);
  }

 private:
  // Hands the event to the emitter, which takes it over (even when it
  // fails). An event refused before it reaches the emitter is freed here.
  void emit(yaml_event_t& event) {
    if (spent_) {
      yaml_event_delete(&event);
      fail("the emitter failed before");
    }
    if (!yaml_emitter_emit(&emitter_, &event)) fail_with_problem();
  }

  [[noreturn]] void fail_with_problem() {
    fail(emitter_.problem != nullptr ? emitter_.problem : "libyaml emitter failed");
  }

  [[noreturn]] void fail(const std::string& problem) {
    spent_ = true;
    throw EmitError(problem);
  }

  yaml_emitter_t emitter_{};
  std::string output_;
  bool spent_ = false;
};

Emitter::Emitter() : impl_(std::make_unique<Impl>()) {}

Emitter::~Emitter() = default;

void Emitter::begin_mapping(std::string_view local_tag) { impl_->begin_mapping(local_tag); }

void Emitter::end_mapping() { impl_->end_mapping(); }

void Emitter::begin_sequence() { impl_->begin_sequence(); }

void Emitter::end_sequence() { impl_->end_sequence(); }

void Emitter::write_text(std::string_view text) { impl_->scalar(text, text_style(text)); }

void Emitter::write_integer(std::int64_t value) { impl_->scalar(std::to_string(value), YAML_PLAIN_SCALAR_STYLE); }

void Emitter::write_unsigned(std::uint64_t value) { impl_->scalar(std::to_string(value), YAML_PLAIN_SCALAR_STYLE); }

void Emitter::write_float(double value) { impl_->scalar(json::f64_yaml_text(value), YAML_PLAIN_SCALAR_STYLE); }

void Emitter::write_single(float value) { impl_->scalar(json::f32_yaml_text(value), YAML_PLAIN_SCALAR_STYLE); }

void Emitter::write_boolean(bool value) { impl_->scalar(value ? "true" : "false", YAML_PLAIN_SCALAR_STYLE); }

void Emitter::write_null() { impl_->scalar("null", YAML_PLAIN_SCALAR_STYLE); }

namespace {

void write_value(Emitter& emitter, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: emitter.write_null(); return;
    case Json::value_t::boolean: emitter.write_boolean(value.get<bool>()); return;
    case Json::value_t::number_integer: emitter.write_integer(value.get<std::int64_t>()); return;
    case Json::value_t::number_unsigned: emitter.write_unsigned(value.get<std::uint64_t>()); return;
    case Json::value_t::number_float: emitter.write_float(value.get<double>()); return;
    case Json::value_t::string: emitter.write_text(value.get_ref<const std::string&>()); return;
    case Json::value_t::array:
      emitter.begin_sequence();
      for (const Json& element : value) write_value(emitter, element);
      emitter.end_sequence();
      return;
    case Json::value_t::object:
      emitter.begin_mapping();
      for (const auto& [key, member] : value.items()) {
        emitter.write_text(key);
        write_value(emitter, member);
      }
      emitter.end_mapping();
      return;
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
  }
  throw EmitError("value has no YAML form");
}

}  // namespace

void Emitter::write_json(const Json& value) {
  // The walk below recurses, so the depth is checked once before it.
  if (json::nests_deeper_than(value, json::kMaxValueDepth)) throw json::ValueTooDeepError();
  write_value(*this, value);
}

std::string Emitter::finish() { return impl_->finish(); }

FailureReport EmitError::report() const { return internal_report(what()); }

}  // namespace velk::yaml
