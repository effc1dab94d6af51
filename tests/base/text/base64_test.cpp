#include "base/text/base64.hpp"

#include <gtest/gtest.h>

#include <random>

#include "base/crypto/hash_test_files.hpp"
#include "support/oracle.hpp"

namespace velk::text {
namespace {

using Alphabet = Base64Alphabet;
using Padding = Base64Padding;

std::string as_string(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

TEST(Base64, Rfc4648Vectors) {
  struct Case {
    const char* bytes;
    const char* padded;
    const char* unpadded;
  };
  const Case cases[] = {
      {"", "", ""},
      {"f", "Zg==", "Zg"},
      {"fo", "Zm8=", "Zm8"},
      {"foo", "Zm9v", "Zm9v"},
      {"foob", "Zm9vYg==", "Zm9vYg"},
      {"fooba", "Zm9vYmE=", "Zm9vYmE"},
      {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(base64_encode(std::string_view(c.bytes)), c.padded);
    EXPECT_EQ(base64_encode(std::string_view(c.bytes), Alphabet::kStandard, Padding::kUnpadded), c.unpadded);
    EXPECT_EQ(as_string(base64_decode(c.padded)), c.bytes);
    EXPECT_EQ(as_string(base64_decode(c.unpadded, Alphabet::kStandard, Padding::kUnpadded)), c.bytes);
  }
}

TEST(Base64, AgreesWithCoreutilsOnBothAlphabets) {
  std::mt19937 random(7);
  for (const std::size_t length : {1u, 2u, 3u, 31u, 32u, 33u, 1000u}) {
    SCOPED_TRACE(length);
    std::string bytes(length, '\0');
    for (char& b : bytes) b = static_cast<char>(random());
    const testing::TempInputFile file(bytes);
    const std::string standard = testing::command_line("base64 -w0 " + file.path());
    const std::string url_safe = testing::command_line("basenc --base64url -w0 " + file.path());
    EXPECT_EQ(base64_encode(bytes), standard);
    EXPECT_EQ(base64_encode(bytes, Alphabet::kUrlSafe), url_safe);
    EXPECT_EQ(as_string(base64_decode(standard)), bytes);
    EXPECT_EQ(as_string(base64_decode(url_safe, Alphabet::kUrlSafe)), bytes);
    std::string unpadded = url_safe;
    while (!unpadded.empty() && unpadded.back() == '=') unpadded.pop_back();
    EXPECT_EQ(base64_encode(bytes, Alphabet::kUrlSafe, Padding::kUnpadded), unpadded);
    EXPECT_EQ(as_string(base64_decode(unpadded, Alphabet::kUrlSafe, Padding::kUnpadded)), bytes);
  }
}

TEST(Base64, StrictDecodingNamesTheFault) {
  struct Case {
    const char* text;
    Alphabet alphabet;
    Padding padding;
    Base64Error::Kind kind;
    const char* message;
  };
  using K = Base64Error::Kind;
  const Case cases[] = {
      {"Zm9v!", Alphabet::kStandard, Padding::kPadded, K::kInvalidByte, "Invalid symbol 33, offset 4."},
      {"Zm 9v", Alphabet::kStandard, Padding::kPadded, K::kInvalidByte, "Invalid symbol 32, offset 2."},
      {"Zm9v\n", Alphabet::kStandard, Padding::kPadded, K::kInvalidByte, "Invalid symbol 10, offset 4."},
      {"a-b_", Alphabet::kStandard, Padding::kPadded, K::kInvalidByte, "Invalid symbol 45, offset 1."},
      {"a+b/", Alphabet::kUrlSafe, Padding::kPadded, K::kInvalidByte, "Invalid symbol 43, offset 1."},
      {"Zg==Zg==", Alphabet::kStandard, Padding::kPadded, K::kInvalidByte, "Invalid symbol 61, offset 2."},
      {"Z=g=", Alphabet::kStandard, Padding::kPadded, K::kInvalidByte, "Invalid symbol 61, offset 1."},
      {"Zm9vY", Alphabet::kStandard, Padding::kUnpadded, K::kInvalidLength, "Invalid input length: 5"},
      {"Zm9vY===", Alphabet::kStandard, Padding::kPadded, K::kInvalidLength, "Invalid input length: 5"},
      {"Zg", Alphabet::kStandard, Padding::kPadded, K::kInvalidPadding, "Invalid padding"},
      {"Zg=", Alphabet::kStandard, Padding::kPadded, K::kInvalidPadding, "Invalid padding"},
      {"Zg===", Alphabet::kStandard, Padding::kPadded, K::kInvalidPadding, "Invalid padding"},
      {"Zm9v====", Alphabet::kStandard, Padding::kPadded, K::kInvalidPadding, "Invalid padding"},
      {"Zg==", Alphabet::kStandard, Padding::kUnpadded, K::kInvalidPadding, "Invalid padding"},
      {"Zh==", Alphabet::kStandard, Padding::kPadded, K::kInvalidLastSymbol, "Invalid last symbol 104, offset 1."},
      {"Zm9=", Alphabet::kStandard, Padding::kPadded, K::kInvalidLastSymbol, "Invalid last symbol 57, offset 2."},
      {"Zm9", Alphabet::kStandard, Padding::kUnpadded, K::kInvalidLastSymbol, "Invalid last symbol 57, offset 2."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      base64_decode(c.text, c.alphabet, c.padding);
      ADD_FAILURE() << "decoded";
    } catch (const Base64Error& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace velk::text
