#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value/json.hpp"
#include "zorv/operators/eval_error.hpp"

namespace velk::zorv {

namespace jsonpath {
struct Query;
}

// A JSONPath query (RFC 9535) parsed once, to run against any number of
// documents from any number of threads. A text that is not a query keeps
// its fault, which every run reports as JsonPathFailed.
class CompiledJsonPath {
 public:
  explicit CompiledJsonPath(std::string text);

  const std::string& text() const noexcept { return text_; }

  // The matched nodes of `document`, in the order the query yields them,
  // appended to `nodes` (pointers into `document`); or JsonPathFailed.
  std::optional<EvalError> select(const Json& document, std::vector<const Json*>& nodes) const;

 private:
  std::string text_;
  std::shared_ptr<const jsonpath::Query> query_;
  std::string fault_;
};

}  // namespace velk::zorv
