#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/record/sink.hpp"
#include "base/value/json.hpp"

namespace velk::loader {

// A card's spec as it is submitted: the compact JSON text of its record,
// members in written order. Held as text, a loaded workspace keeps each spec
// in about the room of its card file; the request body splices it in as it
// stands.
class SpecText {
 public:
  // The text of a null spec.
  SpecText() = default;
  // Takes compact JSON text as a writer of compact text wrote it.
  explicit SpecText(std::string compact_text) : text_(std::move(compact_text)) {}
  // The compact text of `value`. Throws json::ValueTooDeepError for a value
  // nested deeper than json::kMaxValueDepth.
  static SpecText of_value(const Json& value);
  SpecText& operator=(const Json& value) { return *this = of_value(value); }

  const std::string& text() const noexcept { return text_; }
  // The spec read back as a JSON value.
  Json value() const;
  // One member of the spec object read back (null when absent).
  Json operator[](std::string_view member) const;

  friend bool operator==(const SpecText&, const SpecText&) = default;

 private:
  std::string text_ = "null";
};

// Writes the spec: spliced in as its text where the sink takes compact
// text, otherwise as the value it reads back as.
struct SpecTextCodec {
  static void write(record::Sink& sink, const SpecText& spec);
};

}  // namespace velk::loader
