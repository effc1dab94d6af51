#include "zorv/jsonpath/json_path.hpp"

#include "zorv/jsonpath/path_evaluator.hpp"
#include "zorv/jsonpath/path_parser.hpp"

namespace velk::zorv {

CompiledJsonPath::CompiledJsonPath(std::string text) : text_(std::move(text)) {
  auto parsed = jsonpath::parse_query(text_);
  if (auto* query = std::get_if<jsonpath::Query>(&parsed)) {
    query_ = std::make_shared<const jsonpath::Query>(std::move(*query));
  } else {
    fault_ = std::get<jsonpath::SyntaxError>(parsed).text();
  }
}

std::optional<EvalError> CompiledJsonPath::select(const Json& document, std::vector<const Json*>& nodes) const {
  if (!query_) return JsonPathFailed{text_, fault_};
  jsonpath::select_nodes(*query_, document, nodes);
  return std::nullopt;
}

}  // namespace velk::zorv
