#pragma once

// The `--format json` output of `plan` and the card verbs: one document,
// indented by two spaces per level, and a line feed on standard output.

#include <string>

#include "base/failure/write_error.hpp"
#include "base/record/record.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {

// Writes the text and a line feed to standard output and flushes it.
void print_json_line(const std::string& text);

// Writes a declared record (or a velk::Json value) as the document. The
// whole text is made before any of it is printed: a document the writer
// refuses (WriteError) is the Output failure with the writer's message, and
// nothing is printed.
template <typename T>
void print_json_document(const T& document, record::AbsentMembers absent = record::AbsentMembers::LeftOut) {
  std::string text;
  try {
    text = record::write_indented_text(document, absent);
  } catch (const WriteError& error) {
    throw CliError(CliErrorKind::Output, {error.what()});
  }
  print_json_line(text);
}

}  // namespace velk::cli
