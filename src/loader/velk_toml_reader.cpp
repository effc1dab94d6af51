#include "loader/velk_toml_reader.hpp"

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <toml++/toml.h>

#include "base/record/messages.hpp"
#include "base/text/utf8.hpp"
#include "spec/common/metadata_rules.hpp"
#include "spec/identity/identifier_rules.hpp"

namespace velk::loader {

namespace {

constexpr std::size_t kTomlAnnotationCharacterLimit = 4096;
constexpr std::string_view kTomlIdentifierMessage = "identifier must match [a-z][a-z0-9_-]{2,63}";
constexpr std::string_view kTomlExternalMessage =
    "[kind.External] is reserved for the forward-compat wire catch-all and is not a valid override-table key";

// A schema fault and the keys leading to it, outermost first.
struct TomlSchemaFault {
  std::string message;
  std::vector<std::string> keys;
};

[[noreturn]] void fail_schema(std::string message) { throw TomlSchemaFault{std::move(message), {}}; }

// Reads the value under `key` with `read`, putting `key` in front of the key
// path of a fault it meets.
template <class Read>
auto read_under_key(std::string_view key, Read&& read) {
  try {
    return read();
  } catch (TomlSchemaFault& fault) {
    fault.keys.insert(fault.keys.begin(), std::string(key));
    throw;
  }
}

template <class Value>
std::string toml_text_of(const Value& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Dates and times stand for their TOML text where a string is expected.
std::optional<std::string> toml_string_of(const toml::node& node) {
  if (const auto* text = node.as_string()) return text->get();
  if (const auto* date = node.as_date()) return toml_text_of(date->get());
  if (const auto* time = node.as_time()) return toml_text_of(time->get());
  if (const auto* date_time = node.as_date_time()) return toml_text_of(date_time->get());
  return std::nullopt;
}

std::string toml_found(const toml::node& node) {
  if (const auto* integer = node.as_integer()) return record::found_signed(integer->get());
  if (const auto* floating = node.as_floating_point()) return record::found_float(floating->get());
  if (const auto* boolean = node.as_boolean()) return record::found_boolean(boolean->get());
  if (node.is_array()) return std::string(record::kFoundSequence);
  if (node.is_table()) return std::string(record::kFoundMap);
  return record::found_string(toml_string_of(node).value_or(std::string()));
}

[[noreturn]] void fail_toml_type(const toml::node& node, std::string_view expected) {
  fail_schema(record::invalid_type(toml_found(node), expected));
}

std::string read_toml_string(const toml::node& node) {
  std::optional<std::string> text = toml_string_of(node);
  if (!text) fail_toml_type(node, "a string");
  return std::move(*text);
}

spec::SpaceName read_toml_space(const toml::node& node) {
  const std::string text = read_toml_string(node);
  if (!spec::is_valid_identifier(text, 3)) fail_schema(std::string(kTomlIdentifierMessage));
  return spec::SpaceName::parse(text);
}

enum class TomlMetadataMap { Labels, Annotations };

std::map<std::string, std::string> read_toml_metadata_map(const toml::node& node, TomlMetadataMap which) {
  const toml::table* table = node.as_table();
  if (table == nullptr) fail_toml_type(node, "a map");
  std::map<std::string, std::string> entries;
  for (const auto& [key, value] : *table) {
    const std::string_view name = key.str();
    if (!spec::is_valid_metadata_key(name)) {
      fail_schema(std::string(spec::metadata_rule_message(spec::MetadataRuleError::InvalidKey)));
    }
    // Clang before 16 cannot capture a structured binding, only initialise
    // a capture from one.
    std::string text = read_under_key(name, [&, &value = value] {
      std::string entry = read_toml_string(value);
      if (which == TomlMetadataMap::Labels && !spec::is_valid_label_value(entry)) {
        fail_schema(std::string(spec::metadata_rule_message(spec::MetadataRuleError::InvalidLabelValue)));
      }
      if (which == TomlMetadataMap::Annotations && text::count_scalar_values(entry) > kTomlAnnotationCharacterLimit) {
        fail_schema(std::string(spec::metadata_rule_message(spec::MetadataRuleError::AnnotationValueTooLong)));
      }
      return entry;
    });
    entries.emplace(std::string(name), std::move(text));
  }
  return entries;
}

void read_toml_defaults_member(MetadataDefaults& defaults, std::string_view member, const toml::node& node) {
  read_under_key(member, [&] {
    if (member == "space") {
      defaults.space = read_toml_space(node);
    } else if (member == "labels") {
      defaults.labels = read_toml_metadata_map(node, TomlMetadataMap::Labels);
    } else {
      defaults.annotations = read_toml_metadata_map(node, TomlMetadataMap::Annotations);
    }
    return 0;
  });
}

// `[defaults]` or one kind table; `record_name` is "Defaults" or
// "KindOverride".
MetadataDefaults read_toml_defaults(const toml::node& node, std::string_view record_name) {
  static constexpr std::string_view kMembers[] = {"space", "labels", "annotations"};
  MetadataDefaults defaults;
  if (const toml::table* table = node.as_table()) {
    for (const auto& [key, value] : *table) {
      const std::string_view name = key.str();
      if (name != "space" && name != "labels" && name != "annotations") {
        fail_schema(record::unknown_field(name, kMembers));
      }
      read_toml_defaults_member(defaults, name, value);
    }
    return defaults;
  }
  if (const toml::array* array = node.as_array()) {
    if (array->empty())
      fail_schema(record::invalid_length(0, record::with_elements("struct " + std::string(record_name), 3)));
    for (std::size_t index = 0; index < array->size() && index < 3; ++index) {
      read_toml_defaults_member(defaults, kMembers[index], *array->get(index));
    }
    if (array->size() > 3) fail_schema(record::invalid_length(array->size(), "fewer elements in array"));
    return defaults;
  }
  fail_toml_type(node, "struct " + std::string(record_name));
}

std::map<spec::CardKind, MetadataDefaults> read_toml_kind_map(const toml::node& node) {
  const toml::table* table = node.as_table();
  if (table == nullptr) fail_toml_type(node, "a map");
  std::map<spec::CardKind, MetadataDefaults> overrides;
  for (const auto& [key, value] : *table) {
    const std::string_view name = key.str();
    const std::optional<spec::CardKind> kind = spec::card_kind_from_name(name);
    if (!kind) fail_schema("unknown card kind: " + std::string(name));
    overrides.insert_or_assign(
        *kind, read_under_key(name, [&value = value] { return read_toml_defaults(value, "KindOverride"); }));
  }
  return overrides;
}

VelkConfig read_toml_schema(const toml::table& root) {
  static constexpr std::string_view kTopLevel[] = {"defaults", "kind"};
  VelkConfig config;
  for (const auto& [key, value] : root) {
    const std::string_view name = key.str();
    if (name == "defaults") {
      config.defaults = read_under_key(name, [&value = value] { return read_toml_defaults(value, "Defaults"); });
    } else if (name == "kind") {
      config.kind = read_under_key(name, [&value = value] { return read_toml_kind_map(value); });
    } else {
      fail_schema(record::unknown_field(name, kTopLevel));
    }
  }
  return config;
}

// `name` may not be defaulted: looked for in `[defaults]`, then in the kind
// tables in key order, whatever else the file holds.
void reject_toml_name_default(const toml::table& root) {
  if (const toml::table* defaults = root["defaults"].as_table(); defaults != nullptr && defaults->contains("name")) {
    throw ConfigError::name_default_rejected("[defaults]");
  }
  const toml::table* kinds = root["kind"].as_table();
  if (kinds == nullptr) return;
  for (const auto& [key, value] : *kinds) {
    if (const toml::table* table = value.as_table(); table != nullptr && table->contains("name")) {
      throw ConfigError::name_default_rejected("[kind." + std::string(key.str()) + "]");
    }
  }
}

// "TOML parse error at line L, column C", the line's number in a gutter
// with a caret at the fault's column, then the parser's description. The
// line's text is never shown: a file that is no TOML may be anything (a
// velk.toml linked to a private file), and its lines are not ours to print.
std::string toml_syntax_message(const toml::parse_error& error) {
  const std::size_t line = error.source().begin.line == 0 ? 1 : error.source().begin.line;
  const std::size_t column = error.source().begin.column == 0 ? 1 : error.source().begin.column;
  const std::string number = std::to_string(line);
  const std::string gutter(number.size(), ' ');
  std::string message = "TOML parse error at line " + number + ", column " + std::to_string(column) + "\n";
  message += gutter + " |\n";
  message += number + " | " + std::string(column - 1, ' ') + "^\n";
  message += std::string(error.description()) + "\n";
  return message;
}

std::string schema_message(const TomlSchemaFault& fault) {
  std::string message = fault.message + "\n";
  if (!fault.keys.empty()) {
    message += "in `";
    for (std::size_t index = 0; index < fault.keys.size(); ++index) {
      if (index > 0) message += '.';
      message += fault.keys[index];
    }
    message += "`\n";
  }
  return message;
}

}  // namespace

VelkConfig read_velk_toml(std::string_view text, const std::filesystem::path& path) {
  toml::table root;
  try {
    root = toml::parse(text, path.string());
  } catch (const toml::parse_error& error) {
    throw ConfigError::toml_syntax(toml_syntax_message(error), path);
  }
  reject_toml_name_default(root);
  VelkConfig config;
  try {
    config = read_toml_schema(root);
  } catch (const TomlSchemaFault& fault) {
    throw ConfigError::schema_mismatch(schema_message(fault), path);
  }
  if (config.kind.contains(spec::CardKind::External)) {
    throw ConfigError::schema_mismatch(std::string(kTomlExternalMessage), path);
  }
  return config;
}

}  // namespace velk::loader
