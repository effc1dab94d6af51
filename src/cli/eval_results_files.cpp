#include "cli/eval_results_files.hpp"

#include <functional>
#include <system_error>

#include "base/failure/failure.hpp"
#include "base/failure/read_error.hpp"
#include "base/fs/atomic_write.hpp"
#include "base/fs/fs_error.hpp"
#include "base/fs/read_file.hpp"
#include "base/text/utf8.hpp"
#include "cards/path_text.hpp"
#include "cli/error/cli_error.hpp"
#include "zorv/operators/eval_error.hpp"
#include "zorv/results/spooled_results.hpp"

namespace velk::cli {

namespace {

constexpr std::string_view kResultsFile = "results.json";
constexpr std::string_view kComparisonFile = "comparison.json";
// results.json goes to its file in pieces of about this size.
constexpr std::size_t kWriteBytes = std::size_t{1} << 20;

[[noreturn]] void fail_results(const zorv::EvalError& error) {
  throw CliError(CliErrorKind::EvalEngine, {error.message()});
}

void write_output_file(const std::filesystem::path& path, const std::string& text) {
  try {
    fs::write_file_atomically(path, text);
  } catch (const fs::FsError& error) {
    fail_results(zorv::ResultsIo{cards::path_display_text(path), error.what()});
  }
}

// results.json, gathered into pieces of kWriteBytes on its way to the file.
void write_results_file(const std::filesystem::path& path, const zorv::ResultsOutline& outline,
                        const zorv::ResultsSpool& spool) {
  try {
    spool.check_written();
    fs::write_file_atomically(path, [&](const std::function<void(std::string_view)>& write) {
      std::string piece;
      piece.reserve(kWriteBytes);
      zorv::write_spooled_results_json(outline.results, spool, [&](std::string_view text) {
        piece += text;
        if (piece.size() < kWriteBytes) return;
        write(piece);
        piece.clear();
      });
      write(piece);
    });
  } catch (const fs::FsError& error) {
    fail_results(zorv::ResultsIo{cards::path_display_text(path), error.what()});
  }
}

// A document's text; a tree the writer cannot render (a value nested past
// the JSON limit) fails as the engine's serialize error.
template <typename Write>
std::string serialized(Write write) {
  try {
    return write();
  } catch (const Failure& error) {
    fail_results(zorv::SerializeResults{error.what()});
  }
}

}  // namespace

std::filesystem::path eval_output_directory(const std::optional<std::filesystem::path>& out,
                                            const std::string& run_id) {
  if (out) return *out;
  return std::filesystem::path(".velk") / "eval" / run_id;
}

std::unique_ptr<zorv::ResultsSpool> open_results_spool(const std::optional<std::filesystem::path>& out,
                                                       const std::string& run_id) {
  const std::filesystem::path directory = eval_output_directory(out, run_id);
  std::filesystem::path existing = directory;
  std::error_code failure;
  while (!existing.empty() && !std::filesystem::is_directory(existing, failure)) existing = existing.parent_path();
  if (existing.empty()) existing = ".";
  try {
    return std::make_unique<zorv::ResultsSpool>(existing);
  } catch (const fs::FsError& error) {
    fail_results(zorv::ResultsIo{cards::path_display_text(directory / kResultsFile), error.what()});
  }
}

std::filesystem::path write_eval_results_files(const std::optional<std::filesystem::path>& out,
                                               const zorv::ResultsOutline& outline, const zorv::ResultsSpool& spool,
                                               const std::optional<zorv::RunComparison>& comparison) {
  // A result the writer refused fails before the directory is made: a run
  // whose results cannot be written leaves nothing behind.
  if (const std::optional<std::string> refusal = spool.refusal()) fail_results(zorv::SerializeResults{*refusal});
  const std::filesystem::path directory = eval_output_directory(out, outline.results.identity.run_id);
  std::error_code failure;
  std::filesystem::create_directories(directory, failure);
  if (failure) throw CliError(CliErrorKind::Io, {fs::os_error_text(failure.value())});
  write_results_file(directory / kResultsFile, outline, spool);
  if (comparison) {
    write_output_file(directory / kComparisonFile,
                      serialized([&] { return zorv::write_run_comparison_json(*comparison); }));
  }
  return directory;
}

std::optional<zorv::RunComparison> read_eval_results_file(const std::optional<std::filesystem::path>& baseline,
                                                          const zorv::ResultsOutline& outline) {
  if (!baseline) return std::nullopt;
  const std::string shown = cards::path_display_text(*baseline);
  std::string text;
  try {
    text = fs::read_file(*baseline);
  } catch (const fs::FsError& error) {
    fail_results(zorv::ResultsIo{shown, error.what()});
  }
  if (!text::is_valid_utf8(text)) fail_results(zorv::ResultsIo{shown, "stream did not contain valid UTF-8"});
  zorv::EvalResults earlier;
  try {
    earlier = zorv::read_eval_results_json(text);
  } catch (const ReadError& error) {
    fail_results(zorv::DeserializeResults{error.what()});
  }
  return zorv::compare_runs(earlier, outline);
}

}  // namespace velk::cli
