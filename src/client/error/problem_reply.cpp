#include "client/error/problem_reply.hpp"

#include <optional>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "spec/error/gandrel_error.hpp"
#include "spec/error/nested_error_record.hpp"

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

// The nested error the details hold, read by `read`; nothing when they do
// not read (why is of no interest: the mapping goes on).
template <class NestedError, class Read>
std::optional<NestedError> problem_nested_error(const Json& details, Read read) {
  try {
    record::ParsedSource source(details, record::Form::Parsed, record::kJsonFlavour);
    return read(source);
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

}  // namespace

spec::VelkError velk_error_from_problem(std::string_view code, std::string detail, Json details) {
  if (code.starts_with("VELK_STORAGE_")) {
    if (auto storage = problem_nested_error<spec::VelkStorageError>(details, spec::read_storage_error_record)) {
      return spec::VelkError(std::move(*storage));
    }
  }
  if (code.starts_with("VELK_ZORV_")) {
    auto gandrel = problem_nested_error<spec::GandrelError>(details, spec::read_gandrel_error_record);
    if (gandrel && gandrel->code_str() == code) return spec::VelkError(std::move(*gandrel));
  }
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
