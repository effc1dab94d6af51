#include "python/data/sql_bundle.hpp"

#include <utility>

#include "base/json/json_writer.hpp"
#include "python/convert/py_to_json.hpp"
#include "python/data/interface_errors.hpp"
#include "python/errors/error_from_python.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::python {
namespace {

bool is_query_name(std::string_view name) { return spec::is_valid_identifier(name, 1); }

std::string_view identifier_rule_text() { return spec::identifier_error_text(spec::IdentifierErrorKind::InvalidToken); }

std::optional<std::string> read_default_query(const Json& outer) {
  const auto member = outer.find("default_query");
  if (member == outer.end() || !member->is_string()) return std::nullopt;
  const std::string& name = member->get_ref<const std::string&>();
  if (!is_query_name(name)) {
    throw spec::VelkError(spec::VelkErrorKind::DataValidation, "invalid default SQL query name",
                          Json{{"source", identifier_rule_text()}});
  }
  return name;
}

}  // namespace

SqlBundle read_sql_bundle(PyObject* payload) {
  SqlBundle bundle;
  if (payload == nullptr) return bundle;
  const Json outer = converting_python_errors([&] { return str_keyed_json_value(payload); });
  if (!outer.is_object()) throw data_validation_error("SQL data must be a JSON object");
  const auto queries_member = outer.find("queries");
  const bool nested = queries_member != outer.end();
  if (nested && !queries_member->is_object()) throw data_validation_error("SQL queries must be a JSON object");
  const Json& queries = nested ? *queries_member : outer;
  for (const auto& [name, sql] : queries.items()) {
    if (!nested && name == "default_query") continue;
    if (!sql.is_string()) {
      throw spec::VelkError(spec::VelkErrorKind::DataValidation, "SQL query values must be strings",
                            Json{{"query", name}});
    }
    if (!is_query_name(name)) {
      Json details = Json::object();
      details["query"] = name;
      details["source"] = identifier_rule_text();
      throw spec::VelkError(spec::VelkErrorKind::DataValidation, "invalid SQL query name", std::move(details));
    }
    bundle.queries.insert_or_assign(name, sql.get<std::string>());
  }
  bundle.default_query = read_default_query(outer);
  return bundle;
}

std::string sql_bundle_json_text(const SqlBundle& bundle) {
  Json queries = Json::object();
  for (const auto& [name, sql] : bundle.queries) queries[name] = sql;
  Json document = Json::object();
  if (bundle.default_query) document["default_query"] = *bundle.default_query;
  document["queries"] = std::move(queries);
  return json::indented_json_text(document);
}

}  // namespace velk::python
