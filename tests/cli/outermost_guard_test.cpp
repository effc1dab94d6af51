// The executable's outermost layer: whatever escapes the whole run, from
// reading the command line to writing the error report, ends in a coded
// report and an exit status, never in std::terminate.

#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include "base/json/value_depth.hpp"
#include "base/value/json.hpp"
#include "cli/entry.hpp"
#include "cli/error/cli_error.hpp"
#include "cli/terminal/terminal_style.hpp"

namespace velk::cli {
namespace {

// Refuses every byte, as a full or closed standard error does.
class RefusingBuffer : public std::streambuf {
 protected:
  int_type overflow(int_type) override { return traits_type::eof(); }
  std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

// Points a standard stream at another buffer for one scope, and leaves it
// good again afterwards.
class StreamRedirect {
 public:
  StreamRedirect(std::ostream& stream, std::streambuf* buffer) : stream_(stream), old_(stream.rdbuf(buffer)) {}
  ~StreamRedirect() {
    stream_.rdbuf(old_);
    stream_.clear();
  }
  StreamRedirect(const StreamRedirect&) = delete;
  StreamRedirect& operator=(const StreamRedirect&) = delete;

 private:
  std::ostream& stream_;
  std::streambuf* old_;
};

std::uint8_t guarded_throw(std::ostream& err, std::exception_ptr thrown) {
  return guarded_exit_status(err, TextStyle::plain(), [&]() -> std::uint8_t { std::rethrow_exception(thrown); });
}

TEST(OutermostGuard, WhatEscapesTheRunBecomesACodedReportAndAnExitStatus) {
  const struct {
    const char* name;
    std::exception_ptr thrown;
    std::string code;
    std::string message;
    int exit_status;
  } cases[] = {
      {"a failure of argument parsing", std::make_exception_ptr(std::runtime_error("argument table broken")),
       "VELK_SPEC_500_INTERNAL", "[VELK_SPEC_500_INTERNAL] argument table broken", 1},
      {"a failure of the JSON layer", std::make_exception_ptr(json::ValueTooDeepError()), "VELK_SPEC_400_VALIDATION",
       "[VELK_SPEC_400_VALIDATION] JSON value nested deeper than 128 levels", 64},
      {"the command line's own error", std::make_exception_ptr(cli_invalid_argument("kind", "x", "a kind")),
       "VELK_CLI_400_INVALID_ARGUMENT", R"(invalid kind "x": a kind)", 64},
      {"something that is no exception", std::make_exception_ptr(42), "VELK_SPEC_500_INTERNAL",
       "[VELK_SPEC_500_INTERNAL] unknown failure", 1},
  };
  for (const auto& c : cases) {
    std::ostringstream err;
    EXPECT_EQ(guarded_throw(err, c.thrown), c.exit_status) << c.name;
    std::istringstream lines(err.str());
    std::string report_line;
    std::string error_line;
    ASSERT_TRUE(std::getline(lines, report_line) && std::getline(lines, error_line)) << c.name << ": " << err.str();
    const Json report = Json::parse(report_line);
    EXPECT_EQ(report.at("kind"), "velk_cli_error") << c.name;
    EXPECT_EQ(report.at("code"), c.code) << c.name;
    EXPECT_EQ(report.at("message"), c.message) << c.name;
    EXPECT_EQ(error_line, "error: " + c.message) << c.name;
  }
}

TEST(OutermostGuard, ARunThatEndsKeepsItsStatusAndWritesNothing) {
  std::ostringstream err;
  EXPECT_EQ(guarded_exit_status(err, TextStyle::plain(), [] { return std::uint8_t{130}; }), 130);
  EXPECT_EQ(err.str(), "");
}

TEST(OutermostGuard, AReportThatCannotBeWrittenStillGivesAnExitStatus) {
  RefusingBuffer refusing;
  std::ostream err(&refusing);
  EXPECT_EQ(guarded_throw(err, std::make_exception_ptr(json::ValueTooDeepError())), 64);
  EXPECT_EQ(guarded_throw(err, std::make_exception_ptr(std::runtime_error("lost"))), 1);
}

TEST(OutermostGuard, AFailedCommandWhoseReportCannotBeWrittenEndsWithItsStatus) {
  // A tree that does not load fails with the card-load error (64); standard
  // error takes no byte of its report.
  std::ostringstream out;
  RefusingBuffer refusing;
  const StreamRedirect to_out(std::cout, out.rdbuf());
  const StreamRedirect to_err(std::cerr, &refusing);
  const std::vector<std::string> words = {"velk", "plan", "no-such-cards-dir"};
  std::uint8_t status = 0;
  EXPECT_NO_THROW(status = run_cli_main_blocking(words));
  EXPECT_EQ(status, 64);
  EXPECT_EQ(guarded_exit_status(std::cerr, TextStyle::plain(), [&] { return run_cli_main_blocking(words); }), 64);
  EXPECT_EQ(out.str().rfind("VELK_LOADER_400_IO: ", 0), 0U) << out.str();
}

}  // namespace
}  // namespace velk::cli
