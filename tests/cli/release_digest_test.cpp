#include "cli/local_server/release_digest.hpp"

#include <gtest/gtest.h>

#include <string>

#include "cli/error/cli_error.hpp"

namespace velk::cli {
namespace {

constexpr std::string_view kAsset = "velk-server-x86_64-unknown-linux-gnu.tar.gz";

struct DigestCase {
  std::string checksums;
  std::string digest;
};

class ReleaseDigestTest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(ReleaseDigestTest, FindsTheFirstLineNamingTheAsset) {
  EXPECT_EQ(find_release_digest(GetParam().checksums, kAsset), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReleaseDigestTest,
    ::testing::Values(DigestCase{"ABCDEF01  velk-server-x86_64-unknown-linux-gnu.tar.gz\n", "abcdef01"},
                      DigestCase{"ab12 *velk-server-x86_64-unknown-linux-gnu.tar.gz", "ab12"},
                      DigestCase{"ab12 \t **velk-server-x86_64-unknown-linux-gnu.tar.gz\r\n", "ab12"},
                      DigestCase{"11  other.tar.gz\n22  velk-server-x86_64-unknown-linux-gnu.tar.gz\n"
                                 "33  velk-server-x86_64-unknown-linux-gnu.tar.gz\n",
                                 "22"},
                      DigestCase{" velk-server-x86_64-unknown-linux-gnu.tar.gz\n", ""},
                      // U+3000 is white space; U+00C9 is not an ASCII letter.
                      DigestCase{"\xC3\x89"
                                 "A\xE3\x80\x80velk-server-x86_64-unknown-linux-gnu.tar.gz",
                                 "\xC3\x89"
                                 "a"},
                      DigestCase{"nodigestline\nff  velk-server-x86_64-unknown-linux-gnu.tar.gz", "ff"}));

TEST(ReleaseDigestRefusalTest, NoMatchingNameIsUnverified) {
  for (const std::string checksums :
       {"", "ab  velk-server-x86_64-unknown-linux-gnu.tar.gz \n", "ab  VELK-server-x86_64-unknown-linux-gnu.tar.gz\n",
        "velk-server-x86_64-unknown-linux-gnu.tar.gz\n"}) {
    try {
      find_release_digest(checksums, kAsset);
      ADD_FAILURE() << checksums;
    } catch (const CliError& error) {
      EXPECT_EQ(error.code(), "VELK_CLI_422_SERVER_RELEASE_UNVERIFIED");
      EXPECT_EQ(error.message(),
                "server release failed verification: checksums.txt has no digest for " + std::string(kAsset));
    }
  }
}

}  // namespace
}  // namespace velk::cli
