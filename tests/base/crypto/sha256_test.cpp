#include "base/crypto/sha256.hpp"

#include <gtest/gtest.h>

#include "base/crypto/hash_test_files.hpp"
#include "base/text/hex.hpp"
#include "support/oracle.hpp"

namespace velk::crypto {
namespace {

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Sha256, AgreesWithOpensslAndStreamsInPieces) {
  for (const std::size_t length : {0u, 1u, 55u, 56u, 64u, 1000u, 8193u, 1'048'577u}) {
    SCOPED_TRACE(length);
    const std::string bytes = testing::pattern_bytes(length);
    const testing::TempInputFile file(bytes);
    const std::string expected = testing::command_line("openssl dgst -sha256 -r " + file.path() + " | cut -d' ' -f1");
    EXPECT_EQ(sha256_hex(bytes), expected);

    Sha256 streaming;
    for (std::size_t offset = 0, step = 1; offset < bytes.size(); offset += step, step = step * 3 + 1) {
      streaming.update(std::string_view(bytes).substr(offset, step));
    }
    EXPECT_EQ(text::to_hex_lower(streaming.finish()), expected);
  }
}

}  // namespace
}  // namespace velk::crypto
