#pragma once

// The progress display of one download operation: one bar per artifact
// being fetched, drawn together on the terminal. Shared by the operation and
// every download it runs; any thread may report.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velk::client {

// The shortest time between two drawings: at most 20 a second.
inline constexpr std::chrono::milliseconds kProgressRedrawInterval{50};

// Bytes in binary units: "512 B", "1.50 KiB", "3.00 MiB", ...
std::string human_bytes(std::uint64_t bytes);

// One bar's line, "{msg} {wide_bar} {bytes}/{total_bytes}", fitted to
// `columns` (the bar takes what the texts leave; the line never reaches the
// last column, so the terminal never wraps it).
std::string progress_line(const std::string& message, std::uint64_t position, std::uint64_t length,
                          std::size_t columns);

class DownloadDisplay {
 public:
  // Drawn on standard error when it is a terminal and TERM is set, valid
  // UTF-8 and not "dumb"; otherwise every operation still happens and
  // nothing is drawn.
  static std::shared_ptr<DownloadDisplay> create();

  DownloadDisplay(int terminal_fd, bool drawn);
  ~DownloadDisplay();
  DownloadDisplay(const DownloadDisplay&) = delete;
  DownloadDisplay& operator=(const DownloadDisplay&) = delete;

  // A bar of `length` bytes for the artifact, its path as message; a bar
  // already stored under the path is replaced.
  void add_bar(const std::string& relative_path, std::uint64_t length);
  // The bar's length and position; nothing when the path has no bar.
  void report(const std::string& relative_path, std::uint64_t position, std::uint64_t length);
  // Takes the bar out; a failed one shows "<path> failed" until the next
  // drawing clears it.
  void finish_bar(const std::string& relative_path, bool failed);
  // Takes every remaining bar out and clears what was drawn.
  void finish();

 private:
  struct Bar {
    std::string message;
    std::uint64_t length = 0;
    std::uint64_t position = 0;
  };

  // The lines of the next drawing, or none while the last drawing is
  // younger than the redraw interval (`forced` draws anyway). Called with
  // `bars_mutex_` held.
  std::optional<std::vector<std::string>> frame_locked(bool forced);
  // Replaces what was drawn with `lines`. Called without `bars_mutex_`; an
  // unforced frame is dropped while another thread writes one, so no report
  // waits for the terminal.
  void write_frame(const std::vector<std::string>& lines, bool forced);

  const int terminal_fd_;
  const bool drawn_;

  std::mutex bars_mutex_;
  std::map<std::string, Bar> bars_;
  std::chrono::steady_clock::time_point last_drawn_;
  bool ever_drawn_ = false;

  std::mutex terminal_mutex_;
  std::size_t lines_on_screen_ = 0;  // under terminal_mutex_
};

}  // namespace velk::client
