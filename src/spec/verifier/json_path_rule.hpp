#pragma once

#include <string>

#include "base/record/sink.hpp"
#include "base/record/source.hpp"

namespace velk::spec {

// The well-formedness rule of every JSON path in an eval spec: it starts
// with "$", has at most 1024 bytes, holds no control character and its
// brackets and quotes balance. Gives the path unchanged or throws a
// VELK_SPEC_400_VALIDATION VelkError.
std::string validate_json_path(std::string path);

// A text member under the rule; a refusal is a read error whose message is
// the error's text form.
struct JsonPathCodec {
  static std::string read(record::Source& source);
  static void write(record::Sink& sink, const std::string& value) { sink.string(value); }
};

}  // namespace velk::spec
