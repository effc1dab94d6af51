#pragma once

// One model on one provider deployment, as the fallback and governance
// policies name it: {"deployment": <identifier>, "model": <model id>}.

#include <string>

#include "base/record/record.hpp"

namespace velk::client {

struct ModelRef {
  std::string deployment;
  std::string model;
  friend bool operator==(const ModelRef&, const ModelRef&) = default;
};

// The object {"deployment": ..., "model": ...}, members in that order.
Json model_ref_to_json_value(const ModelRef& ref);

}  // namespace velk::client

namespace velk::record {

// Read as the record "ModelRef" (its members refused otherwise, the
// deployment under the identifier rule, the model under the model
// identifier rule, also in its positional form); every target writes
// model_ref_to_json_value's value.
template <>
struct Codec<client::ModelRef> {
  static client::ModelRef read(Source& source);
  static void write(Sink& sink, const client::ModelRef& ref);
};

}  // namespace velk::record
