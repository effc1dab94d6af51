#include "agent/tool_call_error.hpp"

#include <utility>

#include "base/text/debug.hpp"

namespace velk::agent {
namespace {

template <class... F>
struct ToolErrorVisit : F... {
  using F::operator()...;
};
// Clang before 17 does not deduce from aggregate initialisers.
template <class... F>
ToolErrorVisit(F...) -> ToolErrorVisit<F...>;

std::string tool_error_text(const ToolCallError::Failure& failure) {
  return std::visit(
      ToolErrorVisit{
          [](const ToolCallError::InvalidInput& f) {
            return "tool invocation input did not match the declared input schema: " + f.reason;
          },
          [](const ToolCallError::CallFailed& f) { return "tool invocation failed during execution: " + f.reason; },
          [](const ToolCallError::StructuredFailure& f) {
            return "tool invocation failed with structured metadata: " + f.record.message;
          },
          [](const ToolCallError::InvalidOutput& f) {
            return "tool output could not be serialized to JSON: " + f.reason;
          },
          [](const ToolCallError::NameTaken& f) { return "tool name `" + f.name + "` is already registered"; },
          [](const ToolCallError::NotRegistered& f) {
            std::vector<std::string> quoted;
            quoted.reserve(f.available.size());
            for (const std::string& name : f.available) quoted.push_back(text::debug_quoted(name));
            return "tool name `" + f.name + "` is not registered (available: " + text::debug_list(quoted) + ")";
          },
      },
      failure);
}

Json reason_details(const std::string& reason) {
  Json details = Json::object();
  details["reason"] = reason;
  return details;
}

spec::VelkError to_velk_error(const ToolCallError& error, const ToolFailureRecord& record) {
  Json details = record.details.value_or(Json::object());
  if (std::optional<spec::VelkError> known = spec::parse_error_code(record.code, record.message, details)) {
    return std::move(*known);
  }
  Json wrapped = Json::object();
  wrapped["original_code"] = record.code;
  wrapped["original_details"] = std::move(details);
  return spec::VelkError(spec::VelkErrorKind::ToolInvocationFailed, error.what(), std::move(wrapped));
}

}  // namespace

ToolCallError::ToolCallError(Failure failure)
    : spec::CatalogueFailure(tool_error_text(failure)), failure_(std::move(failure)) {}

std::string tool_error_code(const ToolCallError& error) {
  return std::visit(
      ToolErrorVisit{
          [](const ToolCallError::InvalidInput&) { return std::string("DRUNE_TOOL_422_INPUT"); },
          [](const ToolCallError::CallFailed&) { return std::string("DRUNE_TOOL_500_CALL"); },
          [](const ToolCallError::StructuredFailure& f) { return f.record.code; },
          [](const ToolCallError::InvalidOutput&) { return std::string("DRUNE_TOOL_500_OUTPUT"); },
          [](const ToolCallError::NameTaken&) { return std::string("DRUNE_TOOL_409_NAME_TAKEN"); },
          [](const ToolCallError::NotRegistered&) { return std::string("DRUNE_TOOL_404_NOT_REGISTERED"); },
      },
      error.failure());
}

spec::VelkError ToolCallError::to_velk_error() const {
  using spec::VelkErrorKind;
  return std::visit(
      ToolErrorVisit{
          [&](const ToolCallError::InvalidInput& f) {
            return spec::VelkError(VelkErrorKind::ToolInvalidInput, what(), reason_details(f.reason));
          },
          [&](const ToolCallError::CallFailed& f) {
            return spec::VelkError(VelkErrorKind::ToolInvocationFailed, what(), reason_details(f.reason));
          },
          [&](const ToolCallError::StructuredFailure& f) { return agent::to_velk_error(*this, f.record); },
          [&](const ToolCallError::InvalidOutput& f) {
            return spec::VelkError(VelkErrorKind::ToolOutputSerialization, what(), reason_details(f.reason));
          },
          [&](const ToolCallError::NameTaken& f) {
            Json details = Json::object();
            details["tool"] = f.name;
            return spec::VelkError(VelkErrorKind::ToolNameTaken, what(), std::move(details));
          },
          [&](const ToolCallError::NotRegistered& f) {
            Json available = Json::array();
            for (const std::string& name : f.available) available.push_back(name);
            Json details = Json::object();
            details["tool"] = f.name;
            details["available"] = std::move(available);
            return spec::VelkError(VelkErrorKind::ToolNotRegistered, what(), std::move(details));
          },
      },
      failure());
}

}  // namespace velk::agent
