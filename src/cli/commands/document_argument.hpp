#pragma once

// The request documents of the command line: the text a `--file` argument
// names ("-" is standard input) and the error a bad document becomes.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/failure/read_error.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {

// Whether the path means standard input: "-", also followed by separators
// or "." components ("-/", "-/.").
bool names_standard_input(const std::filesystem::path& path);

// The whole text of the document: all of standard input for "-", else the
// file; it must be UTF-8. Throws CliError Io ("io failed: " and the system's
// error text, no path).
std::string read_text_argument(const std::filesystem::path& path);

// InvalidArgument for "--file", the path as written (bytes that are not
// UTF-8 replaced), and the reason: "invalid --file <path>: <reason>".
CliError cli_file_argument_error(const std::filesystem::path& path, std::string reason);

// The reason of a document the JSON reader refused: the phrase of the
// failure's class ("JSON matching this command's request contract", "a
// complete JSON document" or "well-formed JSON") and its place.
std::string file_decode_reason(const ReadError& failure);

}  // namespace velk::cli
