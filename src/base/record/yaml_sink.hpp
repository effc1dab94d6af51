#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/record/sink.hpp"
#include "base/yaml/emitter.hpp"

namespace velk::record {

// Writes one YAML document in one pass through the card-document emitter
// (base/yaml/emitter.hpp): objects as block mappings, arrays as block
// sequences, texts and keys by the emitter's text rule (a literal block for
// a text with a line break, single quotes for a text that would read back
// as something else), floats as 1.0, 1e16, .nan, .inf, -.inf. The variant of
// an externally tagged union that has members is a mapping tagged with its
// name (!pre). A failure of the emitter (a text that is not UTF-8) is a
// yaml::EmitError; after any failure the sink is spent.
class YamlSink final : public Sink {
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
  bool tag_next_object(std::string_view name) override;

  // Ends the document and gives its text.
  std::string finish() { return emitter_.finish(); }

 private:
  yaml::Emitter emitter_;
  std::string next_tag_;
  std::size_t open_ = 0;
};

}  // namespace velk::record
