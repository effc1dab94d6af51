#include "drune/kuv/kuv_response.hpp"

namespace velk::drune {

using namespace velk::record;

const RecordSpec& describe(Tag<KuvNoulAnswer>) {
  static const RecordSpec spec("KuvNoulAnswer", Unknown::Ignore, {required<&KuvNoulAnswer::noul>("noul")});
  return spec;
}

const RecordSpec& describe(Tag<KuvChoiceAnswer>) {
  static const RecordSpec spec(
      "KuvChoiceAnswer", Unknown::Ignore,
      {required<&KuvChoiceAnswer::choice>("choice"), required<&KuvChoiceAnswer::confidence>("confidence"),
       required<&KuvChoiceAnswer::probabilities>("probabilities")});
  return spec;
}

// In the array form the two optional members may be left off the end.
const RecordSpec& describe(Tag<KuvScoreAnswer>) {
  static const RecordSpec spec(
      "KuvScoreAnswer", Unknown::Ignore,
      {required<&KuvScoreAnswer::score>("score"), required<&KuvScoreAnswer::legend>("legend"),
       optional<&KuvScoreAnswer::confidence>("confidence"), optional<&KuvScoreAnswer::probabilities>("probabilities")});
  return spec;
}

const UnionSpec& describe(Tag<KuvAnswer>) {
  static const UnionSpec spec = UnionDecl<KuvAnswer>::internally_tagged("KuvAnswer", "type")
                                    .struct_variant<KuvNoulAnswer>("noul", "Noul")
                                    .struct_variant<KuvChoiceAnswer>("choice", "Choice")
                                    .struct_variant<KuvScoreAnswer>("score", "Score");
  return spec;
}

const RecordSpec& describe(Tag<KuvUsage>) {
  static const RecordSpec spec(
      "KuvUsage", Unknown::Ignore,
      {required<&KuvUsage::input_tokens>("input_tokens"), required<&KuvUsage::output_tokens>("output_tokens")});
  return spec;
}

const RecordSpec& describe(Tag<KuvResponse>) {
  static const RecordSpec spec("KuvResponse", Unknown::Ignore,
                               {required<&KuvResponse::model>("model"), required<&KuvResponse::answers>("answers"),
                                optional<&KuvResponse::usage>("usage")});
  return spec;
}

}  // namespace velk::drune
