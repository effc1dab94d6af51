#include "client/error/problem_reply.hpp"

#include <optional>
#include <utility>

#include "spec/error/gandrel_error.hpp"

namespace velk::client {
namespace {

// The ingest service kind without data whose code is `code`.
std::optional<spec::GandrelErrorKind> problem_dataless_gandrel_kind(std::string_view code) {
  const auto entries = spec::GandrelError::entries();
  for (std::size_t index = 0; index < entries.size(); ++index) {
    if (entries[index].data.empty() && entries[index].code == code) {
      return static_cast<spec::GandrelErrorKind>(index);
    }
  }
  return std::nullopt;
}

}  // namespace

spec::VelkError velk_error_from_problem(std::string_view code, std::string detail, Json details) {
  if (const auto kind = problem_dataless_gandrel_kind(code)) return spec::VelkError(spec::GandrelError(*kind));
  if (auto known = spec::parse_error_code(code, detail, details)) return std::move(*known);
  Json upstream_details = Json::object();
  upstream_details["original_code"] = std::string(code);
  upstream_details["original_details"] = std::move(details);
  return spec::VelkError(spec::VelkErrorKind::UpstreamFailure, "server error: " + detail, std::move(upstream_details));
}

spec::VelkError velk_error_from_problem_json(const Json& value) {
  std::string code;
  std::string detail;
  Json details = Json::object();
  if (value.is_object()) {
    if (const auto found = value.find("code"); found != value.end() && found->is_string()) {
      code = found->get<std::string>();
    }
    if (const auto found = value.find("detail"); found != value.end() && found->is_string()) {
      detail = found->get<std::string>();
    }
    if (const auto found = value.find("details"); found != value.end()) details = *found;
  }
  return velk_error_from_problem(code, std::move(detail), std::move(details));
}

}  // namespace velk::client
