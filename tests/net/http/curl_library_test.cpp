// libcurl opened on first use: what a missing or foreign library reports, and
// the values curl's variadic option setter and information getter receive
// through the stand-ins for its functions. The HTTP client's own tests drive
// every other function, the multi handle's setter included.

#include "net/http/curl_library.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "net/http/http_error.hpp"

namespace velk::net {
namespace {

std::string open_failure(const char* soname) {
  try {
    open_curl_library(soname);
  } catch (const HttpError& error) {
    EXPECT_EQ(error.kind(), HttpErrorKind::Request);
    return error.what();
  }
  return "";
}

TEST(CurlLibraryTest, AMissingLibraryIsNamedInTheError) {
  const std::string message = open_failure("libvelk-no-such-library.so.0");
  EXPECT_TRUE(message.starts_with("the HTTP library libvelk-no-such-library.so.0 could not be loaded: ")) << message;
}

TEST(CurlLibraryTest, ALibraryWithoutCurlsFunctionsIsRefused) {
  EXPECT_EQ(open_failure("libc.so.6"),
            "the HTTP library libc.so.6 could not be loaded: it has no function curl_global_init");
}

TEST(CurlLibraryTest, TheFirstCallMapsLibcurl) {
  CURL* easy = curl_easy_init();
  ASSERT_NE(easy, nullptr);
  std::ifstream maps("/proc/self/maps");
  std::ostringstream text;
  text << maps.rdbuf();
  EXPECT_NE(text.str().find(kCurlSoname), std::string::npos);
  curl_easy_cleanup(easy);
}

TEST(CurlLibraryTest, OptionValuesReachCurlAsTheirTypes) {
  CURL* easy = curl_easy_init();
  ASSERT_NE(easy, nullptr);
  // A pointer set and read back.
  int marker = 0;
  ASSERT_EQ(curl_easy_setopt(easy, CURLOPT_PRIVATE, &marker), CURLE_OK);
  void* read_back = nullptr;
  ASSERT_EQ(curl_easy_getinfo(easy, CURLINFO_PRIVATE, &read_back), CURLE_OK);
  EXPECT_EQ(read_back, &marker);
  // curl checks these numbers' range: a long and a curl_off_t out of it
  // are refused, the same options within it accepted.
  EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, -2L), CURLE_BAD_FUNCTION_ARGUMENT);
  EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L), CURLE_OK);
  EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(-1)),
            CURLE_BAD_FUNCTION_ARGUMENT);
  EXPECT_EQ(curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(1) << 40), CURLE_OK);
  curl_easy_cleanup(easy);
}

}  // namespace
}  // namespace velk::net
