#include "drune/google/generate_content_request.hpp"

namespace velk::drune {

GoogleGenerateContentRequest read_google_generate_content_request_value(const Json& value) {
  return record::read_from_value<GoogleGenerateContentRequest>(value);
}

GoogleContent read_google_content_value(const Json& value) { return record::read_from_value<GoogleContent>(value); }

Json write_google_generate_content_request_value(const GoogleGenerateContentRequest& request) {
  return record::write_value(request);
}

void write_google_generate_content_request_text(const GoogleGenerateContentRequest& request, std::string& out) {
  record::TextSink sink(out, record::TextSink::Layout::Compact);
  record::Codec<GoogleGenerateContentRequest>::write(sink, request);
}

}  // namespace velk::drune
