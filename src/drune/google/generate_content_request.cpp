#include "drune/google/generate_content_request.hpp"

#include <vector>

namespace velk::drune {
namespace {

// The request's members but the model.
const record::RecordSpec& generate_content_body_spec() {
  static const record::RecordSpec spec = [] {
    const record::RecordSpec& request = describe(record::Tag<GoogleGenerateContentRequest>{});
    std::vector<record::MemberSpec> members = request.members;
    std::erase_if(members, [](const record::MemberSpec& member) { return member.name == "model"; });
    return record::RecordSpec(request.name, request.unknown, std::move(members));
  }();
  return spec;
}

}  // namespace

GoogleGenerateContentRequest read_google_generate_content_request_value(const Json& value) {
  return record::read_from_value<GoogleGenerateContentRequest>(value);
}

GoogleContent read_google_content_value(const Json& value) { return record::read_from_value<GoogleContent>(value); }

Json write_google_generate_content_request_value(const GoogleGenerateContentRequest& request) {
  record::ValueSink sink;
  record::write_record(sink, generate_content_body_spec(), &request);
  return sink.take();
}

void write_google_generate_content_request_text(const GoogleGenerateContentRequest& request, std::string& out) {
  record::TextSink sink(out, record::TextSink::Layout::Compact);
  record::write_record(sink, generate_content_body_spec(), &request);
}

}  // namespace velk::drune
