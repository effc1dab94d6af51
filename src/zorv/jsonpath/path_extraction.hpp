#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "base/value/json.hpp"
#include "zorv/jsonpath/json_path.hpp"
#include "zorv/operators/eval_error.hpp"

namespace velk::zorv {

// Copies of the values `path` matches in `document`, in the order the query
// yields them; JsonPathFailed when the path is not a query.
EvalResult<std::vector<Json>> query_json_path(const Json& document, std::string_view path);

// No match: null; one: that value; more: an array of them in order.
Json collapse_matches(std::vector<Json> matches);

// The strict form: the collapsed matches, ExtractPathUnresolved (naming
// `task` and the path) when nothing matches, JsonPathFailed when the path is
// not a query.
EvalResult<Json> extract_path(const Json& document, std::string_view path, const TaskId& task);

// The lenient form: the collapsed matches, null when nothing matches.
EvalResult<Json> extract_path_lenient(const Json& document, std::string_view path);

// The collapsed matches without a copy of a lone match: that node of the
// document (which must outlive it), or the value made of none or several.
class PathValue {
 public:
  explicit PathValue(const Json* node) : node_(node) {}
  explicit PathValue(Json made) : made_(std::move(made)) {}

  const Json& get() const noexcept { return node_ != nullptr ? *node_ : made_; }

 private:
  const Json* node_ = nullptr;
  Json made_;
};

// The strict form with a path compiled once, the value left in place.
EvalResult<PathValue> select_path(const Json& document, const CompiledJsonPath& path, const TaskId& task);

// Both forms with a path compiled once, for a task that extracts from many
// records.
EvalResult<Json> extract_path(const Json& document, const CompiledJsonPath& path, const TaskId& task);
EvalResult<Json> extract_path_lenient(const Json& document, const CompiledJsonPath& path);

}  // namespace velk::zorv
