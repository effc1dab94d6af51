#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "cli/commands/document_argument.hpp"
#include "cli/commands/request_body_file.hpp"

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

std::filesystem::path document_of_size(std::size_t size) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "velk-document-size-test.json";
  std::string text(size, ' ');
  text.front() = '{';
  text.back() = '}';
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
  return path;
}

// Both readers of documents take 16 MiB and refuse one byte more, each with
// its own message.
TEST(DocumentArgumentTest, DocumentsAreCappedAt16MiB) {
  const std::filesystem::path at_cap = document_of_size(kMaxDocumentBytes);
  EXPECT_EQ(read_text_argument(at_cap).size(), kMaxDocumentBytes);
  const std::optional<DocumentBytes> bytes = read_document_bytes(at_cap);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->size(), kMaxDocumentBytes);

  const std::filesystem::path past_cap = document_of_size(kMaxDocumentBytes + 1);
  EXPECT_FALSE(read_document_bytes(past_cap).has_value());
  try {
    read_text_argument(past_cap);
    ADD_FAILURE() << "read";
  } catch (const CliError& error) {
    EXPECT_EQ(error.message(), "invalid --file " + past_cap.string() + ": a document of at most 16 MiB");
  }
  try {
    read_create_operator_connection_body(past_cap);
    ADD_FAILURE() << "read";
  } catch (const CliError& error) {
    EXPECT_EQ(error.code(), "VELK_CLI_400_INVALID_ARGUMENT");
    EXPECT_NE(error.message().find("a request body of at most 16 MiB"), std::string::npos) << error.message();
  }
  std::filesystem::remove(past_cap);
}

TEST(DocumentArgumentTest, AMissingFileIsAnIoFailureWithoutItsPath) {
  for (const auto& read : {+[](const std::filesystem::path& path) { read_text_argument(path); },
                           +[](const std::filesystem::path& path) { read_create_operator_connection_body(path); }}) {
    try {
      read("/nonexistent/velk-document.json");
      ADD_FAILURE() << "read";
    } catch (const CliError& error) {
      EXPECT_EQ(error.message(), "io failed: No such file or directory (os error 2)");
    }
  }
}

}  // namespace
}  // namespace velk::cli
