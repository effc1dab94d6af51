// Splitting a streamed Gemini reply into its chunks.

#include "drune/providers/gemini_stream.hpp"

#include <gtest/gtest.h>

#include "drune/providers/provider_error.hpp"

namespace velk::drune {
namespace {

std::vector<std::string> gemini_texts(std::string_view reply) {
  std::vector<std::string> texts;
  for (const auto& chunk : gemini_stream_events("google", reply)) {
    texts.push_back(std::get<GoogleTextPart>(chunk.candidates.at(0).content.parts.at(0)).text);
  }
  return texts;
}

std::string gemini_chunk_text(std::string_view text) {
  return R"({"candidates":[{"content":{"role":"model","parts":[{"text":")" + std::string(text) + R"("}]}}]})";
}

std::string gemini_failure(std::string_view provider, std::string_view reply) {
  try {
    gemini_stream_events(provider, reply);
  } catch (const ProviderError& error) {
    EXPECT_TRUE(std::holds_alternative<ProviderError::Decode>(error.failure()));
    return error.what();
  }
  return "read";
}

TEST(GeminiStream, EachNonBlankLineIsOneChunk) {
  EXPECT_TRUE(gemini_stream_events("google", "").empty());
  EXPECT_TRUE(gemini_stream_events("google", "\n \r\n\t\n").empty());
  EXPECT_EQ(gemini_texts(gemini_chunk_text("a") + "\r\n" + gemini_chunk_text("b") + "\r\n"),
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(gemini_texts("\n  " + gemini_chunk_text("a") + "\t\n\n\n" + gemini_chunk_text("b")),
            (std::vector<std::string>{"a", "b"}));
}

TEST(GeminiStream, TheFirstBadLineFailsTheWholeReply) {
  const std::string split = gemini_chunk_text("a") + "\n{\"candidates\":\n[]}\n";
  EXPECT_EQ(gemini_failure("vertex", split), "vertex response decode failed: EOF while parsing a value at line 1 column 14");
  EXPECT_EQ(gemini_failure("google", "data: " + gemini_chunk_text("a")),
            "google response decode failed: expected value at line 1 column 1");
  EXPECT_EQ(gemini_failure("google", "  {} x\n"), "google response decode failed: trailing characters at line 1 column 4");
  EXPECT_EQ(gemini_failure("google", "[\n"), "google response decode failed: EOF while parsing a list at line 1 column 1");
  EXPECT_EQ(gemini_failure("vertex", gemini_chunk_text("a") + "\n\xFF\n"),
            "vertex response decode failed: invalid utf-8 sequence of 1 bytes from index 69");
}

}  // namespace
}  // namespace velk::drune
