#pragma once

#include <string>

#include "base/record/sink.hpp"
#include "base/record/source.hpp"
#include "base/value/json.hpp"

namespace velk::spec {

// Names inside model and data specs (field and column names, target
// columns, split keys and labels, query names): the identifier rule with a
// minimum length of 1. A name that breaks it fails with the identifier
// message "identifier must match [a-z][a-z0-9_-]{2,63}".
std::string read_short_name(record::Source& source);

struct ShortNameCodec {
  static std::string read(record::Source& source) { return read_short_name(source); }
  static void write(record::Sink& sink, const std::string& value) { sink.string(value); }
};

}  // namespace velk::spec
