#include "gandrel/query/query_request.hpp"

#include <cmath>

#include "base/json/json_writer.hpp"
#include "base/text/unicode_space.hpp"
#include "base/value/json.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::gandrel {
namespace {

[[noreturn]] void refuse(std::string detail) {
  throw spec::VelkError(spec::GandrelError(spec::GandrelErrorKind::QueryInvalidSql, {std::move(detail)}));
}

Json param_value(const QueryParam& param) {
  return std::visit(
      [](const auto& value) -> Json {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          return Json();
        } else {
          return Json(value);
        }
      },
      param);
}

}  // namespace

void check_query_request(const QueryRequest& request) {
  if (text::trim_unicode_space(request.sql).empty()) refuse("sql must not be empty");
  for (std::size_t i = 0; i < request.params.size(); ++i) {
    const double* value = std::get_if<double>(&request.params[i]);
    if (value != nullptr && !std::isfinite(*value)) refuse("params[" + std::to_string(i) + "] must be a finite number");
  }
  if (request.deadline_ms && (*request.deadline_ms == 0 || *request.deadline_ms > kMaxQueryDeadlineMs)) {
    refuse("invalid query terminal: deadline_ms must be between 1 and 4294967295");
  }
}

std::string query_request_body(const QueryRequest& request) {
  Json body = Json::object();
  body["sql"] = request.sql;
  if (!request.params.empty()) {
    Json params = Json::array();
    for (const QueryParam& param : request.params) params.push_back(param_value(param));
    body["params"] = std::move(params);
  }
  body["deadline_ms"] = request.deadline_ms ? Json(*request.deadline_ms) : Json();
  return json::compact_json_text(body);
}

}  // namespace velk::gandrel
