#include "spec/verifier/task_id_rule.hpp"

#include <string>

#include "base/record/value_codecs.hpp"
#include "base/text/debug.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::spec {

namespace {

constexpr std::size_t kMaxTaskIdBytes = 128;

bool is_letter_or_underscore(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }

bool is_inner_character(char c) { return is_letter_or_underscore(c) || (c >= '0' && c <= '9') || c == '-'; }

bool matches_pattern(std::string_view value) {
  if (value.empty() || !is_letter_or_underscore(value.front())) return false;
  for (char c : value.substr(1)) {
    if (!is_inner_character(c)) return false;
  }
  return true;
}

}  // namespace

void parse_task_id(std::string_view field, std::string_view value) {
  if (value.empty() || value.size() > kMaxTaskIdBytes) {
    throw VelkError(VelkErrorKind::Validation,
                    std::string(field) + " length must be 1..=128, got " + std::to_string(value.size()));
  }
  if (!matches_pattern(value)) {
    throw VelkError(VelkErrorKind::Validation,
                    std::string(field) + " " + text::debug_quoted(value) + " must match ^[a-zA-Z_][a-zA-Z0-9_-]*$");
  }
}

TaskId task_id_from_key(record::Source& source, std::string key) {
  try {
    parse_task_id("task_id", key);
  } catch (const VelkError& error) {
    source.fail_here(error.text());
  }
  return TaskId(std::move(key));
}

TaskId read_task_id(record::Source& source) { return task_id_from_key(source, record::read_text(source)); }

}  // namespace velk::spec
