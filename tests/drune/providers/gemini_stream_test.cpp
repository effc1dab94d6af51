// Reading the chunks of a streamed Gemini reply from its event stream.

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

TEST(GeminiStream, EachDataLineIsOneChunk) {
  EXPECT_TRUE(gemini_stream_events("google", "").empty());
  EXPECT_TRUE(gemini_stream_events("google", "\n \r\n\t\n").empty());
  EXPECT_EQ(gemini_texts("data: " + gemini_chunk_text("a") + "\r\n\r\ndata: " + gemini_chunk_text("b") + "\r\n\r\n"),
            (std::vector<std::string>{"a", "b"}));
  // Other fields and comments carry nothing; the last line needs no line end.
  EXPECT_EQ(gemini_texts(": hello\nevent: chunk\nid: 1\ndata:" + gemini_chunk_text("a") +
                         "\n\n  data: " + gemini_chunk_text("b")),
            (std::vector<std::string>{"a", "b"}));
  // Chunks without event-stream framing are no data lines.
  EXPECT_TRUE(gemini_stream_events("google", gemini_chunk_text("a") + "\n").empty());
  EXPECT_TRUE(gemini_stream_events("google", "[" + gemini_chunk_text("a") + "]").empty());
  // Bytes that are not UTF-8 become U+FFFD.
  EXPECT_EQ(gemini_texts("data: " + gemini_chunk_text("a\xFF") + "\n"), (std::vector<std::string>{"a\uFFFD"}));
}

TEST(GeminiStream, TheFirstBadDataLineFailsTheWholeReply) {
  const std::string split = "data: " + gemini_chunk_text("a") + "\ndata: {\"candidates\":\ndata: []}\n";
  EXPECT_EQ(gemini_failure("vertex", split),
            "vertex response decode failed: EOF while parsing a value at line 1 column 14");
  EXPECT_EQ(gemini_failure("google", "data:  {} x\n"),
            "google response decode failed: trailing characters at line 1 column 4");
  EXPECT_EQ(gemini_failure("google", "data: [\n"),
            "google response decode failed: EOF while parsing a list at line 1 column 1");
  EXPECT_EQ(gemini_failure("google", "data: {\"candidates\":5}\n"),
            "google response decode failed: invalid type: integer `5`, expected a sequence at line 1 column 15");
}

}  // namespace
}  // namespace velk::drune
