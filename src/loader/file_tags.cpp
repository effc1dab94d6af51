#include "loader/file_tags.hpp"

#include <string>
#include <string_view>
#include <system_error>

#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/text/utf8.hpp"
#include "base/yaml/scalar.hpp"
#include "loader/loader_diagnostic.hpp"
#include "loader/workspace_paths.hpp"

namespace velk::loader {
namespace {

using yaml::Node;

[[noreturn]] void fail_file_tag(spec::VelkErrorKind kind, std::string message, const std::filesystem::path& card_path) {
  throw LoaderFailure(diagnostic_from_error(spec::VelkError(kind, std::move(message)), card_path));
}

// A !file node: its tag name, less one more leading "!" when more follows,
// is "file".
bool is_file_tag(const Node& node) {
  if (!node.has_local_tag() || node.tag == "!") return false;
  std::string_view name = std::string_view(node.tag).substr(1);
  if (name.size() > 1 && name.front() == '!') name.remove_prefix(1);
  return name == "file";
}

// A scalar whose text is `word`. The document check has made sure that a
// scalar spelt like one of the words used here types as text.
bool spells(const Node& node, std::string_view word) { return node.is_scalar() && node.text == word; }

bool spells_inline(const Node& node) {
  if (!node.is_scalar() || node.text.size() != 6) return false;
  constexpr std::string_view kInline = "inline";
  for (std::size_t i = 0; i < kInline.size(); ++i) {
    char c = node.text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != kInline[i]) return false;
  }
  return true;
}

const Node* value_of(const Node& mapping, std::string_view key) {
  for (const auto& entry : mapping.entries) {
    if (spells(entry.key, key)) return &entry.value;
  }
  return nullptr;
}

// A mapping that does not name a card by kind, name and version.
bool is_inline_mapping(const Node& value) {
  return value.is_mapping() && (value_of(value, "kind") == nullptr || value_of(value, "name") == nullptr ||
                                value_of(value, "version") == nullptr);
}

bool holds_inline_body(const Node& key, const Node& value, bool agent_type) {
  if (spells_inline(key)) return true;
  if (spells(key, "judge_ref") || spells(key, "prompt")) return is_inline_mapping(value);
  if (spells(key, "target")) return agent_type && is_inline_mapping(value);
  return false;
}

bool has_parent_component(std::string_view text) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    if (text.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

std::string included_text(const Node& node, const std::filesystem::path& card_path, const std::filesystem::path& root) {
  if (!node.is_scalar() || yaml::scalar_type(node).kind != yaml::ScalarValue::Kind::kText) {
    fail_file_tag(spec::VelkErrorKind::LoaderInvalidEnvelope, "!file requires a UTF-8 path string", card_path);
  }
  const std::string& written = node.text;
  if ((!written.empty() && written.front() == '/') || has_parent_component(written)) {
    throw LoaderFailure(path_escape_diagnostic(card_path));
  }
  const std::filesystem::path target = resolve_workspace_path(root, card_path, written);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(target, error);
  if (error) throw LoaderFailure(io_diagnostic(error.value(), card_path));
  if (!std::filesystem::is_regular_file(status)) {
    fail_file_tag(spec::VelkErrorKind::LoaderInvalidEnvelope, "!file target is not a regular file: " + written,
                  card_path);
  }
  std::string content;
  try {
    content = fs::read_file(target);
  } catch (const fs::FsError& failure) {
    throw LoaderFailure(io_diagnostic(failure.error_number(), card_path));
  }
  if (!text::is_valid_utf8(content)) {
    fail_file_tag(spec::VelkErrorKind::LoaderIo, "stream did not contain valid UTF-8", card_path);
  }
  return content;
}

}  // namespace

void resolve_file_tags(Node& node, const std::filesystem::path& card_path, bool inside_inline_body,
                       const std::filesystem::path& root) {
  if (is_file_tag(node)) {
    if (!inside_inline_body) {
      fail_file_tag(spec::VelkErrorKind::LoaderInvalidEnvelope, "!file is only legal inside an inline body", card_path);
    }
    std::string content = included_text(node, card_path, root);
    const yaml::Mark mark = node.mark;
    node = Node{};
    node.mark = mark;
    node.style = yaml::ScalarStyle::kDoubleQuoted;
    node.text = std::move(content);
    return;
  }
  if (node.is_sequence()) {
    for (Node& item : node.items) resolve_file_tags(item, card_path, inside_inline_body, root);
  } else if (node.is_mapping()) {
    const Node* type = inside_inline_body ? nullptr : value_of(node, "type");
    const bool agent_type = type != nullptr && spells(*type, "agent");
    for (auto& entry : node.entries) {
      const bool inline_body = inside_inline_body || holds_inline_body(entry.key, entry.value, agent_type);
      resolve_file_tags(entry.value, card_path, inline_body, root);
    }
  }
}

}  // namespace velk::loader
