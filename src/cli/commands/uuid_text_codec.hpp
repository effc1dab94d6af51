#pragma once

#include <optional>
#include <string>

#include "base/id/uuid.hpp"
#include "base/record/record.hpp"
#include "base/record/value_codecs.hpp"

namespace velk::cli {

// A reply member holding a UUID in any of its text forms; written
// hyphenated.
struct UuidTextCodec {
  static id::Uuid read(record::Source& source) {
    const std::string text = record::Codec<std::string>::read(source);
    if (const std::optional<id::Uuid> uuid = id::Uuid::try_parse(text)) return *uuid;
    source.fail_here("invalid UUID: " + text);
  }
  static void write(record::Sink& sink, const id::Uuid& value) { sink.string(value.hyphenated()); }
};

}  // namespace velk::cli
