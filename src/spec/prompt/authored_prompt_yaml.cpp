#include "spec/prompt/authored_prompt_yaml.hpp"

#include <functional>
#include <set>
#include <string>

#include "base/record/messages.hpp"
#include "base/yaml/document_stream.hpp"
#include "base/yaml/json_from_yaml.hpp"
#include "base/yaml/scalar.hpp"

namespace velk::spec {

namespace {

using yaml::Node;
using yaml::YamlError;
using ScalarKind = yaml::ScalarValue::Kind;

std::string child_path(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "." + std::string(name);
}

std::string_view found_kind(const Node& node) {
  return node.is_sequence() ? record::kFoundSequence : record::kFoundMap;
}

// An empty or null plain scalar, or one tagged null: the member is absent.
bool is_null(const Node& node, const std::string& path) {
  if (!node.is_scalar()) return false;
  if (node.tag == yaml::kNullTag) {
    if (yaml::resolve_scalar(node).kind != ScalarKind::kNull) {
      throw YamlError(record::invalid_value(record::found_string(node.text), "null"), node.mark, path);
    }
    return true;
  }
  return node.tag.empty() && node.style == yaml::ScalarStyle::kPlain &&
         yaml::resolve_plain_scalar(node.text).kind == ScalarKind::kNull;
}

// A text member: any scalar as written; collections are left to the record
// reader's refusal.
Json text(const Node& node, const std::string& path) {
  if (node.is_scalar()) return node.text;
  return yaml::to_json(node, path);
}

Json optional_text(const Node& node, const std::string& path) {
  return is_null(node, path) ? Json(nullptr) : text(node, path);
}

// An enumeration value: a scalar's text, or a local tag on an empty scalar.
Json enumeration(const Node& node, const std::string& path) {
  if (!node.is_scalar()) {
    throw YamlError(record::invalid_type(found_kind(node), "a YAML tag starting with '!'"), node.mark, path);
  }
  if (node.has_local_tag() && node.tag.size() > 1 && (node.text.empty() || is_null(node, path))) {
    return node.tag.substr(1);
  }
  if (is_null(node, path)) return nullptr;
  return node.text;
}

Json optional_value(const Node& node, const std::string& path) {
  return is_null(node, path) ? Json(nullptr) : yaml::to_json(node, path);
}

// Content values are typed by the core schema; a local tag anywhere inside
// is refused since content is read through untagged and tagged unions.
void refuse_local_tags(const Node& node, const std::string& path) {
  if (node.has_local_tag()) {
    throw YamlError("untagged and internally tagged enums do not support enum input", node.mark, path);
  }
  for (const Node& item : node.items) refuse_local_tags(item, path);
  for (const auto& entry : node.entries) {
    refuse_local_tags(entry.key, path);
    refuse_local_tags(entry.value, path);
  }
}

Json content(const Node& node, const std::string& path) {
  refuse_local_tags(node, path);
  return yaml::to_json(node, path);
}

using MemberReader = std::function<Json(const Node&, const std::string&)>;

// A record written as a mapping: known members are turned by their readers,
// others are kept for the record reader to refuse; a repeated member is
// refused here, since a JSON object cannot hold it twice.
Json record_from_mapping(const Node& node, const std::string& path,
                         const std::vector<std::pair<std::string_view, MemberReader>>& members,
                         std::string_view expectation) {
  if (node.is_scalar() && node.tag.empty() && node.style == yaml::ScalarStyle::kPlain && node.text.empty()) {
    return Json::object();
  }
  if (node.is_sequence()) throw YamlError(record::invalid_type(record::kFoundSequence, expectation), node.mark, path);
  if (!node.is_mapping()) return yaml::to_json(node, path);
  Json object = Json::object();
  std::set<std::string> seen;
  for (const auto& entry : node.entries) {
    if (!entry.key.is_scalar()) {
      throw YamlError(record::invalid_type(found_kind(entry.key), "field identifier"), entry.key.mark, path);
    }
    const std::string& name = entry.key.text;
    const std::string member_path = child_path(path, name);
    if (!seen.insert(name).second) throw YamlError(record::duplicate_field(name), entry.key.mark, path);
    Json value;
    bool known = false;
    for (const auto& [member, reader] : members) {
      if (member == name) {
        value = reader(entry.value, member_path);
        known = true;
      }
    }
    object[name] = known ? std::move(value) : yaml::to_json(entry.value, member_path);
  }
  return object;
}

Json message(const Node& node, const std::string& path) {
  return record_from_mapping(node, path, {{"role", enumeration}, {"content", content}}, "struct PortableMessage");
}

Json messages(const Node& node, const std::string& path) {
  if (is_null(node, path)) return nullptr;
  if (!node.is_sequence()) return yaml::to_json(node, path);
  Json list = Json::array();
  for (std::size_t i = 0; i < node.items.size(); ++i) {
    list.push_back(message(node.items[i], path + "[" + std::to_string(i) + "]"));
  }
  return list;
}

Json stop_sequences(const Node& node, const std::string& path) {
  if (is_null(node, path)) return nullptr;
  if (!node.is_sequence()) return yaml::to_json(node, path);
  Json list = Json::array();
  for (std::size_t i = 0; i < node.items.size(); ++i) {
    list.push_back(text(node.items[i], path + "[" + std::to_string(i) + "]"));
  }
  return list;
}

Json settings(const Node& node, const std::string& path) {
  if (is_null(node, path)) return nullptr;
  return record_from_mapping(node, path, {{"stop_sequences", stop_sequences}}, "struct PortableSettings");
}

}  // namespace

Json authored_prompt_json_from_yaml(const Node& root) {
  return record_from_mapping(root, {},
                             {
                                 {"provider", text},
                                 {"model", text},
                                 {"format", enumeration},
                                 {"body", optional_value},
                                 {"system", optional_text},
                                 {"messages", messages},
                                 {"settings", settings},
                                 {"response_format", optional_value},
                             },
                             "struct AuthoredPrompt");
}

AuthoredPrompt read_authored_prompt_yaml(std::string_view text) {
  yaml::DocumentStream stream(text);
  std::optional<yaml::Document> document = stream.next();
  const Json value = authored_prompt_json_from_yaml(document->root);
  if (document->failure) throw *document->failure;
  if (stream.next()) throw YamlError(std::string(yaml::kMoreThanOneDocument));
  return record::read_from_value<AuthoredPrompt>(value, record::kYamlFlavour);
}

}  // namespace velk::spec
