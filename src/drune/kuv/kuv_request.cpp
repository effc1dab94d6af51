#include "drune/kuv/kuv_request.hpp"

namespace velk::drune {

using namespace record;

const RecordSpec& describe(Tag<KuvNoulCriteria>) {
  static const RecordSpec spec("KuvNoulCriteria", Unknown::Refuse,
                               {
                                   required<&KuvNoulCriteria::true_text>("true"),
                                   required<&KuvNoulCriteria::false_text>("false"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<KuvNoulQuestion>) {
  static const RecordSpec spec("KuvNoulQuestion", Unknown::Refuse,
                               {
                                   required<&KuvNoulQuestion::instructions>("instructions"),
                                   optional<&KuvNoulQuestion::criteria>("criteria"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<KuvChoiceQuestion>) {
  static const RecordSpec spec("KuvChoiceQuestion", Unknown::Refuse,
                               {
                                   required<&KuvChoiceQuestion::instructions>("instructions"),
                                   required<&KuvChoiceQuestion::criteria>("criteria"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<KuvScoreQuestion>) {
  static const RecordSpec spec("KuvScoreQuestion", Unknown::Refuse,
                               {
                                   required<&KuvScoreQuestion::instructions>("instructions"),
                                   required<&KuvScoreQuestion::criteria>("criteria"),
                               });
  return spec;
}

const UnionSpec& describe(Tag<KuvQuestion>) {
  static const UnionSpec spec = UnionDecl<KuvQuestion>::internally_tagged("KuvQuestion", "type")
                                    .struct_variant<KuvNoulQuestion>("noul", "Noul")
                                    .struct_variant<KuvChoiceQuestion>("choice", "Choice")
                                    .struct_variant<KuvScoreQuestion>("score", "Score");
  return spec;
}

const RecordSpec& describe(Tag<KuvRequest>) {
  static const RecordSpec spec("KuvRequest", Unknown::Refuse,
                               {
                                   required<&KuvRequest::model>("model"),
                                   required<&KuvRequest::state>("state"),
                                   required<&KuvRequest::questions>("questions"),
                               });
  return spec;
}

std::map<std::string, KuvQuestion> read_kuv_questions_value(const Json& value) {
  return read_from_value<std::map<std::string, KuvQuestion>>(value);
}

Json write_kuv_request_value(const KuvRequest& request) { return write_value(request); }

void write_kuv_request_text(const KuvRequest& request, std::string& out) {
  TextSink sink(out, TextSink::Layout::Compact);
  Codec<KuvRequest>::write(sink, request);
}

}  // namespace velk::drune
