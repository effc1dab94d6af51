#include "base/crypto/blake3.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "base/crypto/hash_test_files.hpp"
#include "base/text/hex.hpp"
#include "support/oracle.hpp"

namespace velk::crypto {
namespace {

std::string blake3_hex(std::string_view bytes) { return text::to_hex_lower(blake3(bytes)); }

std::string b3sum(const std::string& path, std::size_t output_length = 32) {
  return testing::command_line("b3sum --no-names --length " + std::to_string(output_length) + " " + path);
}

TEST(Blake3, EmptyInputHasThePublishedDigest) {
  EXPECT_EQ(blake3_hex(""), "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262");
}

TEST(Blake3, AgreesWithB3sumAcrossChunkAndTreeBoundaries) {
  // Lengths around the 64-byte block, the 1024-byte chunk and several
  // levels of the chunk tree.
  for (const std::size_t length : {0u,    1u,    63u,   64u,   65u,   1023u, 1024u,  1025u,   2048u,      2049u,
                                   3072u, 3073u, 4096u, 4097u, 5120u, 5121u, 31744u, 102400u, 1'048'576u, 1'049'601u}) {
    SCOPED_TRACE(length);
    const std::string bytes = testing::pattern_bytes(length);
    const testing::TempInputFile file(bytes);
    EXPECT_EQ(blake3_hex(bytes), b3sum(file.path()));
  }
}

TEST(Blake3, StreamingInUnevenPiecesGivesTheSameDigest) {
  const std::string bytes = testing::pattern_bytes(70'000);
  const std::string expected = blake3_hex(bytes);
  for (const std::size_t piece : {1u, 7u, 64u, 100u, 1023u, 1024u, 4099u}) {
    SCOPED_TRACE(piece);
    Blake3 hasher;
    for (std::size_t offset = 0; offset < bytes.size(); offset += piece) {
      hasher.update(std::string_view(bytes).substr(offset, piece));
    }
    EXPECT_EQ(text::to_hex_lower(hasher.finish()), expected);
  }
}

TEST(Blake3, ExtendableOutputAgreesWithB3sumAndExtendsTheDigest) {
  for (const std::size_t length : {0u, 1025u, 5000u}) {
    const std::string bytes = testing::pattern_bytes(length);
    const testing::TempInputFile file(bytes);
    Blake3 hasher;
    hasher.update(bytes);
    for (const std::size_t output_length : {1u, 31u, 64u, 65u, 131u}) {
      SCOPED_TRACE(std::to_string(length) + " bytes in, " + std::to_string(output_length) + " out");
      std::vector<std::uint8_t> out(output_length);
      hasher.finish_into(out);
      EXPECT_EQ(text::to_hex_lower(out), b3sum(file.path(), output_length));
    }
    // The default digest is the first 32 bytes of the extended output, and
    // reading it leaves the hasher usable.
    std::vector<std::uint8_t> long_out(100);
    hasher.finish_into(long_out);
    const Blake3Digest digest = hasher.finish();
    EXPECT_TRUE(std::equal(digest.begin(), digest.end(), long_out.begin()));
  }
}

}  // namespace
}  // namespace velk::crypto
