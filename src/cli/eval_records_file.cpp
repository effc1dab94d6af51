#include "cli/eval_records_file.hpp"

#include "base/failure/read_error.hpp"
#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/record/record.hpp"
#include "base/text/unicode_space.hpp"
#include "base/text/utf8.hpp"
#include "cards/path_text.hpp"
#include "cli/error/cli_error.hpp"

namespace velk::cli {

namespace {

std::string read_utf8_file(const std::filesystem::path& path) {
  std::string text;
  try {
    text = fs::read_file(path);
  } catch (const fs::FsError& error) {
    throw CliError(CliErrorKind::Io, {error.what()});
  }
  if (!text::is_valid_utf8(text)) throw CliError(CliErrorKind::Io, {"stream did not contain valid UTF-8"});
  return text;
}

}  // namespace

std::vector<zorv::EvalRecordObservation> read_eval_records(const std::filesystem::path& path) {
  const std::string text = read_utf8_file(path);
  std::vector<zorv::EvalRecordObservation> records;
  std::size_t line_number = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    ++line_number;
    const std::string_view line = text::trim_unicode_space(std::string_view(text).substr(start, end - start));
    if (!line.empty()) {
      try {
        records.push_back(record::read_from_text<zorv::EvalRecordObservation>(line));
      } catch (const ReadError& error) {
        throw CliError(CliErrorKind::RecordsParse,
                       {cards::path_display_text(path), "line " + std::to_string(line_number) + ": " + error.what()});
      }
    }
    start = end + 1;
  }
  return records;
}

}  // namespace velk::cli
