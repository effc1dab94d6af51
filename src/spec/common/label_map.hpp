#pragma once

#include <map>
#include <string>

#include "base/record/sink.hpp"
#include "base/record/source.hpp"
#include "base/value/json.hpp"

namespace velk::spec {

// Labels: qualified keys to short texts, held in ascending byte order of
// the keys. A repeated key keeps its last value.
using LabelMap = std::map<std::string, std::string>;

// Reads a label map from an object; each key is checked before its value,
// so the first fault in document order decides the error. Throws ReadError
// with the rule's message or the reader's invalid-type text.
LabelMap read_label_map(record::Source& source);

// The label map as a member codec: defaulted<&Run::labels, LabelMapCodec>("labels").
struct LabelMapCodec {
  static LabelMap read(record::Source& source) { return read_label_map(source); }
  static void write(record::Sink& sink, const LabelMap& labels);
};

}  // namespace velk::spec
