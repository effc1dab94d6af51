#include "zorv/results/results_spool.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/failure/failure.hpp"

namespace velk::zorv {

namespace {

// A task's text is moved to the file in pieces of about this size.
constexpr std::size_t kBlockBytes = std::size_t{64} << 10;

// Writes `text`, written at the outermost level, as it stands inside
// `indent` spaces of indentation: every line break gains them. A line
// break of the indented layout is never inside a string, where it is
// escaped.
void write_indented(std::string_view text, const std::string& indent,
                    const std::function<void(std::string_view)>& write) {
  while (!text.empty()) {
    const void* found = std::memchr(text.data(), '\n', text.size());
    if (found == nullptr) {
      write(text);
      return;
    }
    const std::size_t line = static_cast<const char*>(found) - text.data() + 1;
    write(text.substr(0, line));
    write(indent);
    text.remove_prefix(line);
  }
}

}  // namespace

ResultsSpool::ResultsSpool(const std::filesystem::path& directory) : file_(fs::TempFile::create_in(directory)) {
  reader_ = ::open(file_.path().c_str(), O_RDONLY | O_CLOEXEC);
  if (reader_ < 0) throw fs::FsError::from_errno(errno, file_.path());
}

ResultsSpool::~ResultsSpool() { ::close(reader_); }

void ResultsSpool::add(const AssertionResult& result) {
  TaskList& list = tasks_[result.task_id];
  const bool first = list.counts.total == 0;
  ++list.counts.total;
  list.counts.passed += result.passed ? 1 : 0;
  if (list.refusal || write_failure_) return;
  std::string text;
  try {
    text = write_assertion_result_json(result);
  } catch (const Failure& refused) {
    list.refusal = refused.what();
    return;
  }
  if (!first) list.pending += ',';
  list.pending += '\n';
  list.pending += text;
  if (list.pending.size() >= kBlockBytes) flush(list);
}

void ResultsSpool::flush(TaskList& list) {
  try {
    file_.write_all(list.pending);
  } catch (const fs::FsError& failure) {
    write_failure_ = failure;
    list.pending.clear();
    return;
  }
  list.blocks.push_back(Block{file_size_, list.pending.size()});
  file_size_ += list.pending.size();
  list.pending.clear();
}

TaskCountsMap ResultsSpool::counts() const {
  TaskCountsMap counts;
  for (const auto& [task, list] : tasks_) counts.emplace(task, list.counts);
  return counts;
}

std::optional<std::string> ResultsSpool::refusal() const {
  for (const auto& [task, list] : tasks_) {
    if (list.refusal) return list.refusal;
  }
  return std::nullopt;
}

void ResultsSpool::check_written() const {
  if (write_failure_) throw *write_failure_;
}

void ResultsSpool::write_list(const TaskId& task, std::size_t depth,
                              const std::function<void(std::string_view)>& write) const {
  check_written();
  const auto found = tasks_.find(task);
  if (found == tasks_.end()) return;
  const TaskList& list = found->second;
  const std::string indent(2 * depth, ' ');
  std::string block;
  for (const Block& place : list.blocks) {
    block.resize(place.size);
    std::size_t done = 0;
    while (done < place.size) {
      const ssize_t got =
          ::pread(reader_, block.data() + done, place.size - done, static_cast<off_t>(place.offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) throw fs::FsError::from_errno(got < 0 ? errno : EIO, file_.path());
      done += static_cast<std::size_t>(got);
    }
    write_indented(block, indent, write);
  }
  write_indented(list.pending, indent, write);
}

}  // namespace velk::zorv
