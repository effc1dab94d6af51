#pragma once

// Canonical JSON: the one byte form in which the system hashes JSON values.
// No white space; members of every object ordered by the unsigned bytes of
// their escaped keys (quotation marks included, so a key that is a proper
// prefix of another sorts after it when the other continues with a space
// or "!"); integers written with all their digits; floats in ECMAScript's
// Number-to-String layout, zero as 0, non-finite as null; texts escaped
// by json::append_json_string, the escaper of every JSON text the system
// writes: only where JSON requires it (control characters as \b \t \n \f
// \r or \u00xx in lowercase hex), everything else as its UTF-8 bytes. Values
// nested past json::kMaxValueDepth levels throw json::ValueTooDeepError.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/record/sink.hpp"
#include "base/value/json.hpp"

namespace velk::spec {

std::string write_canonical_json(const Json& value);

// Writes a record straight into canonical JSON: the text write_canonical_json
// gives for the value record::ValueSink would build of it (a member written
// twice keeps its last value; a single-precision float is the double of
// exactly its value; stored values are checked for depth as there). A key
// or a close with no matching open container is refused with WriteError.
class CanonicalSink final : public record::Sink {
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

  std::string take() { return std::move(root_); }

 private:
  // An open container: an object's members (escaped key, written value)
  // until it is closed and sorted, or an array's text so far.
  struct Open {
    bool object = false;
    std::vector<std::pair<std::string, std::string>> members;
    std::string key;
    std::string array_text;
  };

  // The innermost open container, which must be an object (or an array);
  // WriteError otherwise.
  Open& innermost(bool object);
  // Where the text of the next value goes.
  std::string& slot();

  std::vector<Open> open_;
  std::string root_;
};

}  // namespace velk::spec
