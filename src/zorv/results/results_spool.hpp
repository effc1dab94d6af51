#pragma once

// The assertion results of a run on their way to results.json: each result
// is written as its list element's text when it is scored, into its task's
// buffer, and full buffers go to a temporary file; only the places of those
// blocks and each task's counts stay in memory. The document is put
// together from them once the run is over (spooled_results.hpp).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fs/fs_error.hpp"
#include "base/fs/temp_file.hpp"
#include "zorv/results/eval_results.hpp"

namespace velk::zorv {

class ResultsSpool {
 public:
  // A new temporary file in `directory`, removed with the spool. Throws
  // fs::FsError.
  explicit ResultsSpool(const std::filesystem::path& directory);
  ~ResultsSpool();
  ResultsSpool(const ResultsSpool&) = delete;
  ResultsSpool& operator=(const ResultsSpool&) = delete;

  // Appends a result to its task's list. A result the writer refuses (a
  // value nested past the JSON limit) is counted but not written, and the
  // first refusal of its task is kept (refusal()). A failure to write the
  // file is kept too, for the document's writer (write_list, check_written):
  // the run goes on and only counts from then on.
  void add(const AssertionResult& result);

  // The tasks met so far with the counts of their lists.
  TaskCountsMap counts() const;

  // The writer's message for the first refused result in document order:
  // the first refusal of the first task (by id) that has one.
  std::optional<std::string> refusal() const;

  // Throws the fs::FsError of a write to the file that failed.
  void check_written() const;

  // Writes the elements of `task`'s list, in the order added, to `write` as
  // they stand in the document inside `depth` open containers: each on its
  // own line, separated by commas. Throws fs::FsError, the kept one first.
  void write_list(const TaskId& task, std::size_t depth, const std::function<void(std::string_view)>& write) const;

 private:
  struct Block {
    std::uint64_t offset = 0;
    std::size_t size = 0;
  };
  struct TaskList {
    ResultCounts counts;
    std::vector<Block> blocks;
    std::string pending;  // text not yet in the file
    std::optional<std::string> refusal;
  };

  void flush(TaskList& list);

  fs::TempFile file_;
  int reader_ = -1;
  std::uint64_t file_size_ = 0;
  std::optional<fs::FsError> write_failure_;
  std::map<TaskId, TaskList> tasks_;
};

}  // namespace velk::zorv
