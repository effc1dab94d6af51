#include "gandrel/query/query_reply_head.hpp"

#include <charconv>
#include <cstdint>
#include <optional>

#include "base/value/json.hpp"
#include "gandrel/query/query_stream.hpp"
#include "gandrel/query/query_stream_failure.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel {
namespace {

bool same_name(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(left[i]) != lower(right[i])) return false;
  }
  return true;
}

std::optional<std::string_view> header_value(const std::vector<std::pair<std::string, std::string>>& headers,
                                             std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (same_name(key, name)) return std::string_view(value);
  }
  return std::nullopt;
}

bool visible_ascii(std::string_view value) {
  for (const char c : value) {
    if (c != '\t' && (c < 0x20 || c > 0x7E)) return false;
  }
  return true;
}

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

void check_media_type(std::optional<std::string_view> content_type) {
  Json actual;
  if (content_type && visible_ascii(*content_type)) {
    const std::string_view media_type = trim_blanks(content_type->substr(0, content_type->find(';')));
    if (media_type == kQueryStreamMediaType) return;
    actual = std::string(media_type);
  }
  throw spec::VelkError(spec::VelkErrorKind::UpstreamFailure, "query response used an unsupported content type",
                        Json{{"expected", std::string(kQueryStreamMediaType)}, {"actual", actual}});
}

bool valid_deadline(std::optional<std::string_view> value) {
  if (!value || !visible_ascii(*value)) return false;
  std::string_view digits = *value;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t parsed = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
  return !digits.empty() && error == std::errc() && end == digits.data() + digits.size() && parsed >= 0;
}

}  // namespace

void check_query_reply_head(const std::vector<std::pair<std::string, std::string>>& headers,
                            std::string_view request_id) {
  check_media_type(header_value(headers, "content-type"));
  if (header_value(headers, "velk-request-id") != std::optional<std::string_view>(request_id)) {
    throw spec::VelkError(spec::VelkErrorKind::UpstreamFailure, "query response request identity did not match",
                          Json{{"reason", "request_id_mismatch"}});
  }
  if (!valid_deadline(header_value(headers, kQueryDeadlineHeader))) {
    throw QueryStreamFailure::protocol("query response omits a valid x-velk-query-deadline-ms");
  }
}

}  // namespace velk::gandrel
