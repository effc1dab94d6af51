#include "client/platform_call/verification_call.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "base/id/uuid.hpp"
#include "base/json/float_text.hpp"
#include "base/json/json_writer.hpp"
#include "client/platform_call/json_call.hpp"
#include "spec/identity/card_ref_record.hpp"

namespace velk::client {
namespace {

using json::append_compact_json;
using json::append_f64_json_text;
using json::append_json_string;

// A UUID in any standard text form, held in lower-case hyphenated form.
struct ExecutionIdCodec {
  static std::string read(record::Source& source) {
    const std::string text = record::Codec<std::string>::read(source);
    try {
      return id::Uuid::parse(text).hyphenated();
    } catch (const id::UuidParseError& failure) {
      source.fail_here(failure.message());
    }
  }
  static void write(record::Sink& sink, const std::string& text) { sink.string(text); }
};

void append_member_name(std::string& out, std::string_view name) {
  append_json_string(out, name);
  out += ':';
}

void append_cell(std::string& out, const SampleCell& cell) {
  if (const auto* number = std::get_if<double>(&cell)) {
    if (std::isfinite(*number)) {
      append_f64_json_text(out, *number);
    } else {
      out += "null";
    }
  } else if (const auto* text = std::get_if<std::string>(&cell)) {
    append_json_string(out, *text);
  } else {
    out += "null";
  }
}

void append_drift_samples(std::string& out, const DriftSamplesInput& samples) {
  std::vector<const std::pair<std::string, std::vector<SampleCell>>*> columns;
  for (const auto& column : samples.columns) columns.push_back(&column);
  std::stable_sort(columns.begin(), columns.end(),
                   [](const auto* left, const auto* right) { return left->first < right->first; });
  append_member_name(out, "kind");
  append_json_string(out, "drift_samples");
  out += ',';
  append_member_name(out, "columns");
  out += '{';
  for (std::size_t index = 0; index < columns.size(); ++index) {
    if (index > 0) out += ',';
    append_member_name(out, columns[index]->first);
    out += '[';
    const auto& cells = columns[index]->second;
    for (std::size_t cell = 0; cell < cells.size(); ++cell) {
      if (cell > 0) out += ',';
      append_cell(out, cells[cell]);
    }
    out += ']';
  }
  out += '}';
}

void append_media_item(std::string& out, const spec::MediaRef& item) {
  out += '{';
  append_member_name(out, "id");
  append_json_string(out, item.id);
  out += ',';
  append_member_name(out, "kind");
  append_json_string(out, item.kind == spec::MediaKind::Document ? "document" : "image");
  out += ',';
  append_member_name(out, "uri");
  append_json_string(out, item.uri);
  if (item.media_type) {
    out += ',';
    append_member_name(out, "media_type");
    append_json_string(out, *item.media_type);
  }
  out += '}';
}

void append_context(std::string& out, std::string_view kind, const ContextInput& input) {
  append_member_name(out, "kind");
  append_json_string(out, kind);
  out += ',';
  append_member_name(out, "context");
  append_compact_json(out, input.context);
  if (input.media) {
    out += ',';
    append_member_name(out, "media");
    out += '[';
    for (std::size_t index = 0; index < input.media->size(); ++index) {
      if (index > 0) out += ',';
      append_media_item(out, (*input.media)[index]);
    }
    out += ']';
  }
}

void append_input(std::string& out, const VerificationInput& input) {
  out += '{';
  if (const auto* samples = std::get_if<DriftSamplesInput>(&input)) {
    append_drift_samples(out, *samples);
  } else if (const auto* task = std::get_if<TaskContextInput>(&input)) {
    append_context(out, "task_context", *task);
  } else {
    append_context(out, "eval_record", std::get<EvalRecordInput>(input));
  }
  out += '}';
}

spec::VelkError request_serialization_error(const std::exception& failure) {
  return spec::VelkError(spec::VelkErrorKind::Internal, std::string("request serialization failed: ") + failure.what(),
                         Json::object());
}

}  // namespace

const record::RecordSpec& describe(record::Tag<Judgment>) {
  using namespace record;
  static const RecordSpec spec("Judgment", Unknown::Ignore,
                               {
                                   required<&Judgment::execution_id, ExecutionIdCodec>("execution_id"),
                                   required<&Judgment::verifier>("verifier"),
                                   required<&Judgment::subject>("subject"),
                                   required<&Judgment::kind>("kind"),
                                   required<&Judgment::verdict>("verdict"),
                                   required<&Judgment::summary>("summary"),
                                   optional<&Judgment::counts>("counts"),
                                   required<&Judgment::detail>("detail"),
                               });
  return spec;
}

std::string write_verification_request(const VerificationRequest& request) {
  std::string out;
  try {
    out += '{';
    append_member_name(out, "verifier_card_uid");
    append_json_string(out, request.verifier_card_uid);
    out += ',';
    append_member_name(out, "card_uid");
    append_json_string(out, request.card_uid);
    out += ',';
    append_member_name(out, "input");
    append_input(out, request.input);
    if (request.run_id) {
      out += ',';
      append_member_name(out, "run_id");
      append_json_string(out, *request.run_id);
    }
    out += '}';
  } catch (const std::exception& failure) {
    throw request_serialization_error(failure);
  }
  return out;
}

std::chrono::milliseconds verification_timeout(std::chrono::milliseconds client_timeout) {
  return std::max(client_timeout, kMinVerificationTimeout);
}

runtime::Task<Judgment> send_verification_request(std::string_view method, const VelkClient& client,
                                                  std::string_view path, std::chrono::milliseconds timeout,
                                                  std::vector<std::pair<std::string, std::string>> headers,
                                                  VerificationRequest request) {
  PlatformRequest platform_request = json_call_request(method, client, path, std::nullopt);
  platform_request.body = write_verification_request(request);
  platform_request.extra_headers = std::move(headers);
  platform_request.timeout = timeout;
  const net::HttpResponse response = co_await execute_platform_request(client, std::move(platform_request));
  co_return read_json_reply_record<Judgment>(response);
}

}  // namespace velk::client
