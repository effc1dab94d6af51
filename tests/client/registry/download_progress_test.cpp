// What a person sees of a download's progress: the download probe runs in a
// tmux pane, whose screen and raw output the tests read.

#include "client/registry/download_progress.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "client/registry/download_fixture.hpp"
#include "client/registry/download_probe_run.hpp"
#include "support/scratch_directory.hpp"

namespace velk::client {
namespace {

namespace stdfs = std::filesystem;

using testing::artifact;
using testing::file_text;
using testing::with;
using velk::testing::ScratchDirectory;

constexpr std::string_view kProgressCardUid = "01890a5d-ac96-774b-bcce-b302099a9003";
constexpr std::string_view kClearToEnd = "\x1b[J";
constexpr auto kPaneWait = std::chrono::seconds(30);

std::string command_output(const std::string& command) {
  std::string output;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  ::pclose(pipe);
  return output;
}

std::size_t count_of(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// A tmux server of the test's own with one 100x20 pane running a shell
// command that waits for Enter before it starts, so that the pane's output
// is recorded from its first byte. The server ends with the object.
class TmuxPane {
 public:
  TmuxPane(const std::string& command, const stdfs::path& raw_output)
      : socket_("velk-download-" + std::to_string(::getpid())) {
    tmux("new-session -d -s probe -x 100 -y 20 '" + command + "'");
    tmux("pipe-pane -t probe -o 'cat >> " + raw_output.string() + "'");
  }
  ~TmuxPane() { tmux("kill-server"); }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  void press_enter() { tmux("send-keys -t probe Enter"); }
  std::string screen() { return command_output("tmux -L " + socket_ + " capture-pane -p -t probe"); }

 private:
  void tmux(const std::string& arguments) { command_output("tmux -L " + socket_ + " " + arguments + " 2>&1"); }

  std::string socket_;
};

class DownloadProgressTest : public testing::DownloadPeerTest {
 protected:
  // The pane's command: wait for Enter, download with `environment`, then
  // show the exit status and stay.
  std::string pane_command(std::string_view environment) const {
    return "read go; " +
           testing::probe_command(*peer_, kProgressCardUid, scratch_.path() / "out", scratch_.path() / "home",
                                  environment) +
           "; echo EXIT=$?; sleep 60";
  }

  ScratchDirectory scratch_;
};

// 400 bytes sent one at a time, 5 ms apart: about 2.5 seconds.
Json slow_artifacts() {
  Json slow = with(with(artifact("slow.bin", std::string(400, 'a')), "chunks_of", 1), "chunk_delay", 0.005);
  return Json::array({slow, artifact("quick.txt", "q")});
}

TEST_F(DownloadProgressTest, ABarFollowsTheBytesAtMostTwentyTimesASecondAndIsClearedAtTheEnd) {
  seed(kProgressCardUid, slow_artifacts());
  const stdfs::path raw = scratch_.path() / "raw.txt";
  TmuxPane pane(pane_command(""), raw);
  const auto started = std::chrono::steady_clock::now();
  pane.press_enter();
  std::string seen_bar;
  std::string screen;
  while (std::chrono::steady_clock::now() - started < kPaneWait) {
    screen = pane.screen();
    for (const std::string& line : lines_of(screen)) {
      if (line.rfind("slow.bin ", 0) == 0) seen_bar = line;
    }
    if (screen.find("EXIT=") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_NE(screen.find("EXIT=0"), std::string::npos) << screen;
  EXPECT_NE(screen.find("downloaded"), std::string::npos) << screen;
  for (const std::string& line : lines_of(screen)) {
    EXPECT_EQ(line.find("slow.bin"), std::string::npos) << "a bar stayed on the screen: " << screen;
  }
  // "slow.bin", the bar, the byte counts; short of the pane's last column.
  ASSERT_FALSE(seen_bar.empty()) << "no bar was seen";
  EXPECT_NE(seen_bar.find(" B/400 B"), std::string::npos) << seen_bar;
  EXPECT_NE(seen_bar.find_first_of("=>-"), std::string::npos) << seen_bar;
  EXPECT_LT(seen_bar.size(), 100u);

  const std::size_t drawings = count_of(file_text(raw), kClearToEnd);
  EXPECT_GE(drawings, 2u);
  EXPECT_LE(static_cast<double>(drawings), 20.0 * seconds + 3.0) << seconds << " seconds";
  EXPECT_EQ(file_text(scratch_.path() / "out/slow.bin"), std::string(400, 'a'));
}

TEST_F(DownloadProgressTest, NothingIsDrawnOnADumbTerminal) {
  seed(kProgressCardUid, slow_artifacts());
  const stdfs::path raw = scratch_.path() / "raw.txt";
  TmuxPane pane(pane_command("TERM=dumb"), raw);
  const auto started = std::chrono::steady_clock::now();
  pane.press_enter();
  std::string screen;
  while (std::chrono::steady_clock::now() - started < kPaneWait) {
    screen = pane.screen();
    if (screen.find("EXIT=") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_NE(screen.find("EXIT=0"), std::string::npos) << screen;
  EXPECT_EQ(count_of(file_text(raw), kClearToEnd), 0u);
}

TEST_F(DownloadProgressTest, NothingIsDrawnWhenStandardErrorIsNoTerminal) {
  seed(kProgressCardUid, slow_artifacts());
  const testing::ProbeRun run = testing::run_probe(
      testing::probe_command(*peer_, kProgressCardUid, scratch_.path() / "out", scratch_.path() / "home", "TERM=xterm"),
      scratch_.path() / "stderr.txt");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(file_text(scratch_.path() / "stderr.txt"), "");
}

TEST(ProgressLineTest, FitsTheTemplateToTheTerminalWidth) {
  EXPECT_EQ(human_bytes(0), "0 B");
  EXPECT_EQ(human_bytes(1023), "1023 B");
  EXPECT_EQ(human_bytes(1536), "1.50 KiB");
  EXPECT_EQ(human_bytes(3ULL << 30), "3.00 GiB");
  EXPECT_EQ(progress_line("a.bin", 50, 100, 30), "a.bin ======>----- 50 B/100 B");
  EXPECT_EQ(progress_line("a.bin", 100, 100, 30).size(), 29u);
  // Too narrow for a bar: the texts alone, cut short of the last column.
  EXPECT_EQ(progress_line("model/weights.bin", 1, 2, 12), "model/weigh");
}

}  // namespace
}  // namespace velk::client
