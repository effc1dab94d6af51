#include "loader/spec_text.hpp"

#include "base/json/json_reader.hpp"
#include "base/json/json_writer.hpp"

namespace velk::loader {

SpecText SpecText::of_value(const Json& value) { return SpecText(json::compact_json_text(value)); }

Json SpecText::value() const { return json::parse_json_text(text_); }

Json SpecText::operator[](std::string_view member) const {
  Json spec = value();
  const auto found = spec.find(member);
  return found == spec.end() ? Json() : std::move(*found);
}

void SpecTextCodec::write(record::Sink& sink, const SpecText& spec) {
  if (sink.raw_json_value(spec.text(), record::json_text_levels(spec.text()))) return;
  sink.json(spec.value());
}

}  // namespace velk::loader
