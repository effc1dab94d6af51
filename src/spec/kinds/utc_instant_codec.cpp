#include "spec/kinds/utc_instant_codec.hpp"

#include "base/time/rfc3339_format.hpp"
#include "base/time/rfc3339_parse.hpp"

namespace velk::spec {

time::UtcInstant UtcInstantCodec::read(record::Source& source) {
  if (source.peek_for(record::Kind::String) != record::Kind::String) {
    source.fail_invalid_type("an RFC 3339 formatted date and time string");
  }
  const std::string text = source.take_string();
  try {
    return time::parse_rfc3339(text);
  } catch (const time::DateTimeParseError& error) {
    source.fail_here(error.what());
  }
}

void UtcInstantCodec::write(record::Sink& sink, const time::UtcInstant& value) {
  sink.string(time::rfc3339_z_text(value));
}

}  // namespace velk::spec
