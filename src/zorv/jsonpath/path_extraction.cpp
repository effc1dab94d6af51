#include "zorv/jsonpath/path_extraction.hpp"

namespace velk::zorv {

namespace {

// The matched nodes collapsed straight from the document: one copy of the
// value, or of each match into a new array.
Json collapse_nodes(const std::vector<const Json*>& nodes) {
  if (nodes.empty()) return Json();
  if (nodes.size() == 1) return *nodes.front();
  Json array = Json::array();
  array.get_ref<Json::array_t&>().reserve(nodes.size());
  for (const Json* node : nodes) array.push_back(*node);
  return array;
}

}  // namespace

EvalResult<std::vector<Json>> query_json_path(const Json& document, std::string_view path) {
  std::vector<const Json*> nodes;
  if (auto error = CompiledJsonPath(std::string(path)).select(document, nodes)) return std::move(*error);
  std::vector<Json> matches;
  matches.reserve(nodes.size());
  for (const Json* node : nodes) matches.push_back(*node);
  return matches;
}

Json collapse_matches(std::vector<Json> matches) {
  if (matches.empty()) return Json();
  if (matches.size() == 1) return std::move(matches.front());
  Json array = Json::array();
  for (Json& match : matches) array.push_back(std::move(match));
  return array;
}

EvalResult<PathValue> select_path(const Json& document, const CompiledJsonPath& path, const TaskId& task) {
  std::vector<const Json*> nodes;
  if (auto error = path.select(document, nodes)) return std::move(*error);
  if (nodes.empty()) return ExtractPathUnresolved{task, path.text()};
  if (nodes.size() == 1) return PathValue(nodes.front());
  return PathValue(collapse_nodes(nodes));
}

EvalResult<Json> extract_path(const Json& document, const CompiledJsonPath& path, const TaskId& task) {
  EvalResult<PathValue> selected = select_path(document, path, task);
  if (auto* error = std::get_if<EvalError>(&selected)) return std::move(*error);
  return std::get<PathValue>(selected).get();
}

EvalResult<Json> extract_path_lenient(const Json& document, const CompiledJsonPath& path) {
  std::vector<const Json*> nodes;
  if (auto error = path.select(document, nodes)) return std::move(*error);
  return collapse_nodes(nodes);
}

EvalResult<Json> extract_path(const Json& document, std::string_view path, const TaskId& task) {
  return extract_path(document, CompiledJsonPath(std::string(path)), task);
}

EvalResult<Json> extract_path_lenient(const Json& document, std::string_view path) {
  return extract_path_lenient(document, CompiledJsonPath(std::string(path)));
}

}  // namespace velk::zorv
