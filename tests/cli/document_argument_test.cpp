#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/commands/document_argument.hpp"

namespace velk::cli {
namespace {

TEST(DocumentArgumentTest, StandardInputIsTheDashAsAPath) {
  for (const char* path : {"-", "-/", "-//", "-/.", "-/./"}) {
    EXPECT_TRUE(names_standard_input(path)) << path;
  }
  for (const char* path : {"--", "-x", "-/..", "-/x", "./-", "", "-/.x"}) {
    EXPECT_FALSE(names_standard_input(path)) << path;
  }
}

TEST(DocumentArgumentTest, BadDocumentsNameThePathAsWritten) {
  const CliError error = cli_file_argument_error("policies/fallback policy.json", "well-formed JSON (x)");
  EXPECT_EQ(error.code(), "VELK_CLI_400_INVALID_ARGUMENT");
  EXPECT_EQ(error.message(), "invalid --file policies/fallback policy.json: well-formed JSON (x)");
  EXPECT_EQ(cli_file_argument_error(std::string("bad\xff.json"), "r").message(),
            "invalid --file bad\xef\xbf\xbd.json: r");
}

TEST(DocumentArgumentTest, TextMustBeUtf8) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "velk-document-argument-test.json";
  {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fputs("{\"a\": \"\xff\"}", file);
    std::fclose(file);
  }
  try {
    read_text_argument(path);
    ADD_FAILURE() << "read";
  } catch (const CliError& error) {
    EXPECT_EQ(error.code(), "VELK_CLI_500_IO");
    EXPECT_EQ(error.message(), "io failed: stream did not contain valid UTF-8");
  }
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace velk::cli
