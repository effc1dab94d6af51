// Colour on the command line's streams: when a stream takes it, and what the
// coloured "error:" lines look like.

#include "cli/terminal/terminal_style.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "cli/error_report.hpp"
#include "support/scoped_env.hpp"

namespace velk::cli {
namespace {

using velk::testing::ScopedEnv;

// A pseudo-terminal's terminal side, closed when the test ends.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    controller_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (controller_ < 0 || ::grantpt(controller_) != 0 || ::unlockpt(controller_) != 0) return;
    terminal_ = ::open(::ptsname(controller_), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    if (terminal_ >= 0) ::close(terminal_);
    if (controller_ >= 0) ::close(controller_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  int terminal() const { return terminal_; }

 private:
  int controller_ = -1;
  int terminal_ = -1;
};

TEST(TerminalStyle, ColourOnATerminalUnlessTheEnvironmentTurnsItOff) {
  PseudoTerminal pty;
  ASSERT_GE(pty.terminal(), 0);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  struct Case {
    std::optional<std::string> no_color;
    std::optional<std::string> term;
    bool terminal_coloured;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "xterm-256color", true},
      {std::nullopt, std::nullopt, true},
      {"", "xterm", true},
      {"1", "xterm", false},
      {"0", "xterm", false},
      {std::nullopt, "dumb", false},
  };
  for (const Case& c : cases) {
    const ScopedEnv no_color("NO_COLOR", c.no_color);
    const ScopedEnv term("TERM", c.term);
    EXPECT_EQ(TextStyle::for_stream(pty.terminal()).is_coloured(), c.terminal_coloured)
        << c.no_color.value_or("<unset>") << " " << c.term.value_or("<unset>");
    EXPECT_FALSE(TextStyle::for_stream(pipe_ends[1]).is_coloured());
  }
  ::close(pipe_ends[0]);
  ::close(pipe_ends[1]);
}

TEST(TerminalStyle, PaintsBoldColourOrNothing) {
  EXPECT_EQ(TextStyle::coloured().paint("error:", Colour::Red), "\x1b[1;31merror:\x1b[0m");
  EXPECT_EQ(TextStyle::coloured().paint("plan valid:", Colour::Green), "\x1b[1;32mplan valid:\x1b[0m");
  EXPECT_EQ(TextStyle::coloured().paint("warning X:", Colour::Yellow), "\x1b[1;33mwarning X:\x1b[0m");
  EXPECT_EQ(TextStyle::plain().paint("error:", Colour::Red), "error:");
}

TEST(TerminalStyle, ARefusedCommandLineColoursItsErrorLabelOnly) {
  const auto parsed = parse_command_line({"velk", "bogus"}, TextStyle::coloured());
  const auto* stop = std::get_if<CommandLineStop>(&parsed);
  ASSERT_NE(stop, nullptr);
  EXPECT_EQ(stop->output,
            "\x1b[1;31merror:\x1b[0m the subcommand 'bogus' wasn't recognized\n\nUsage: velk <COMMAND>\n\n"
            "For more information, try '--help'.\n");
}

TEST(TerminalStyle, TheErrorReportKeepsItsJsonLinePlain) {
  std::ostringstream out;
  write_cli_error_report(out, CommandFailure::coded(cli_invalid_argument("kind", "x", "required")),
                         TextStyle::coloured());
  const std::string report = out.str();
  const std::string json_line = report.substr(0, report.find('\n') + 1);
  EXPECT_EQ(json_line.find('\x1b'), std::string::npos) << json_line;
  EXPECT_EQ(report.substr(json_line.size()), "\x1b[1;31merror:\x1b[0m invalid kind \"x\": required\n");
}

}  // namespace
}  // namespace velk::cli
