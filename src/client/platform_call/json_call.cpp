#include "client/platform_call/json_call.hpp"

#include "base/json/json_reader.hpp"
#include "base/record/messages.hpp"
#include "client/request_parts.hpp"

namespace velk::client {
namespace {

// The reply text as one JSON value.
Json read_json_reply(const net::HttpResponse& response) {
  try {
    return json::parse_json_text(json_reply_text(response.body));
  } catch (const ReadError& failure) {
    throw reply_decode_error(failure);
  }
}

// How a reader names a value it did not expect.
std::string found_value(const Json& value) {
  if (value.is_object()) return std::string(record::kFoundMap);
  if (value.is_array()) return std::string(record::kFoundSequence);
  if (value.is_string()) return record::found_string(value.get_ref<const std::string&>());
  if (value.is_boolean()) return record::found_boolean(value.get<bool>());
  if (value.is_number_unsigned()) return record::found_unsigned(value.get<std::uint64_t>());
  if (value.is_number_integer()) return record::found_signed(value.get<std::int64_t>());
  return record::found_float(value.get<double>());
}

}  // namespace

PlatformRequest json_call_request(std::string_view method, const VelkClient& client, std::string_view path,
                                  std::optional<std::string> body) {
  PlatformRequest request;
  request.method = std::string(method);
  request.url = resolve_request_url(client, path);
  request.request_id = request_id_or_new(std::nullopt);
  request.body = std::move(body);
  return request;
}

spec::VelkError reply_decode_error(const ReadError& failure) {
  return spec::VelkError(spec::VelkErrorKind::Internal,
                         std::string("response deserialization failed: ") + failure.what(), Json::object());
}

runtime::Task<Json> send_json_value_request(std::string_view method, const VelkClient& client, std::string_view path,
                                            std::optional<std::string> body) {
  PlatformRequest request = json_call_request(method, client, path, std::move(body));
  const net::HttpResponse response = co_await execute_platform_request(client, std::move(request));
  co_return read_json_reply(response);
}

runtime::Task<void> send_empty_reply_request(std::string_view method, const VelkClient& client, std::string_view path,
                                             std::optional<std::string> body) {
  PlatformRequest request = json_call_request(method, client, path, std::move(body));
  const net::HttpResponse response = co_await execute_platform_request(client, std::move(request));
  const Json reply = read_json_reply(response);
  if (!reply.is_null()) throw reply_decode_error(ReadError(record::invalid_type(found_value(reply), "unit")));
}

}  // namespace velk::client
