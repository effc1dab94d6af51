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

const record::RecordSpec& describe(record::Tag<GoogleFunctionDeclaration>) {
  using namespace record;
  static const RecordSpec spec("GoogleFunctionDeclaration", Unknown::Refuse, LeaveOff::Nothing,
                               {
                                   required<&GoogleFunctionDeclaration::name>("name"),
                                   optional<&GoogleFunctionDeclaration::description>("description"),
                                   required<&GoogleFunctionDeclaration::parameters>("parameters"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleTool>) {
  using namespace record;
  static const RecordSpec spec("GoogleTool", Unknown::Refuse, LeaveOff::Nothing,
                               {
                                   optional<&GoogleTool::function_declarations>("function_declarations"),
                                   optional<&GoogleTool::google_search>("google_search"),
                                   optional<&GoogleTool::google_search_retrieval>("google_search_retrieval"),
                                   optional<&GoogleTool::code_execution>("code_execution"),
                                   optional<&GoogleTool::url_context>("url_context"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleFunctionCallingConfig>) {
  using namespace record;
  static const RecordSpec spec(
      "GoogleFunctionCallingConfig", Unknown::Refuse, LeaveOff::Nothing,
      {
          required<&GoogleFunctionCallingConfig::mode>("mode"),
          optional<&GoogleFunctionCallingConfig::allowed_function_names>("allowed_function_names"),
      });
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleToolConfig>) {
  using namespace record;
  static const RecordSpec spec("GoogleToolConfig", Unknown::Refuse,
                               {required<&GoogleToolConfig::function_calling_config>("function_calling_config")});
  return spec;
}

const record::RecordSpec& describe(record::Tag<GoogleGenerateContentRequest>) {
  using namespace record;
  using R = GoogleGenerateContentRequest;
  static const RecordSpec spec("GoogleGenerateContentRequest", Unknown::Ignore, LeaveOff::DefaultedOnly,
                               {
                                   optional<&R::model>("model"),
                                   required<&R::contents>("contents"),
                                   optional<&R::system_instruction>("system_instruction"),
                                   optional<&R::tools>("tools"),
                                   optional<&R::tool_config>("tool_config"),
                                   flattened<&R::settings>(),
                               });
  return spec;
}

}  // namespace velk::drune
