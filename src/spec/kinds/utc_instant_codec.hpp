#pragma once

#include "base/record/sink.hpp"
#include "base/record/source.hpp"
#include "base/time/utc_instant.hpp"

namespace velk::spec {

// An instant written as RFC 3339 text with any offset and held in UTC. A
// text that is no date and time fails with the date parser's message;
// another kind of value with "invalid type: <found>, expected an RFC 3339
// formatted date and time string". Written in UTC with the zone "Z".
struct UtcInstantCodec {
  static time::UtcInstant read(record::Source& source);
  static void write(record::Sink& sink, const time::UtcInstant& value);
};

}  // namespace velk::spec
