#include "gandrel/errors/gandrel_error_debug.hpp"

namespace velk::gandrel {

std::string debug_gandrel_error(const spec::GandrelError& error, bool alternate) {
  if (!alternate) return error.debug_form();
  std::string text(error.entry().variant_name);
  if (error.data().empty()) return text;
  const Json data = error.to_json()["data"];
  if (!data.is_object()) return text + "(\n    " + spec::json_debug_text(data) + ",\n)";
  text += " {\n";
  for (const auto& [name, value] : data.items()) text += "    " + name + ": " + spec::json_debug_text(value) + ",\n";
  return text + "}";
}

}  // namespace velk::gandrel
