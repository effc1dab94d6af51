// Cutting a whole Anthropic event-stream reply into its events.

#include "drune/providers/anthropic_stream.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drune/providers/provider_error.hpp"

namespace velk::drune {
namespace {

constexpr const char* kAnthropicPingLine = R"({"type":"ping"})";
constexpr const char* kAnthropicStopLine = R"({"type":"message_stop"})";

std::string anthropic_text_delta_line(std::string_view text) {
  return R"({"type":"content_block_delta","index":0,"delta":{"type":"text_delta","text":")" + std::string(text) +
         R"("}})";
}

// The kind of each event, with the text of text deltas: "ping", "stop",
// "delta:<text>", "error:<value>" and "other".
std::vector<std::string> anthropic_stream_summary(std::string_view reply) {
  std::vector<std::string> kinds;
  for (const AnthropicStreamEvent& event : anthropic_stream_events(reply)) {
    if (std::holds_alternative<AnthropicPingEvent>(event)) {
      kinds.push_back("ping");
    } else if (std::holds_alternative<AnthropicMessageStopEvent>(event)) {
      kinds.push_back("stop");
    } else if (const auto* delta = std::get_if<AnthropicContentBlockDeltaEvent>(&event)) {
      kinds.push_back("delta:" + std::get<AnthropicTextDelta>(delta->delta).text);
    } else if (const auto* error = std::get_if<AnthropicErrorEvent>(&event)) {
      kinds.push_back("error:" + error->error.dump());
    } else {
      kinds.push_back("other");
    }
  }
  return kinds;
}

// The text of the failure, "read" when there is none.
std::string anthropic_stream_failure(std::string_view reply) {
  try {
    anthropic_stream_events(reply);
  } catch (const ProviderError& error) {
    EXPECT_TRUE(std::holds_alternative<ProviderError::Decode>(error.failure()));
    return error.what();
  }
  return "read";
}

TEST(AnthropicStreamFraming, EachDataLineIsOneEventInLineOrder) {
  using Kinds = std::vector<std::string>;
  struct Case {
    std::string reply;
    Kinds kinds;
  };
  const std::string ping = kAnthropicPingLine;
  const std::string stop = kAnthropicStopLine;
  const std::string delta_a = anthropic_text_delta_line("a");
  const Case cases[] = {
      {"event: ping\ndata: " + ping + "\n\nevent: content_block_delta\ndata: " + delta_a + "\n\n", {"ping", "delta:a"}},
      // Line ends with carriage returns; a last line without any.
      {"event: ping\r\ndata: " + ping + "\r\n\r\ndata: " + stop, {"ping", "stop"}},
      // No space after "data:", several around the value, tabs.
      {"data:" + ping + "\ndata:    " + ping + "   \n\tdata: " + stop + "\t\n", {"ping", "ping", "stop"}},
      // Comments, other fields and "Data:" are passed over.
      {": keep-alive\nid: 7\nretry: 100\nevent: message_stop\nData: " + stop + "\ndata: " + ping + "\n", {"ping"}},
      // "[DONE]" does not end the list; empty data lines are skipped.
      {"data: [DONE]\ndata:\ndata:   \ndata: " + ping + "\n", {"ping"}},
      // The event line names another kind: the JSON "type" wins.
      {"event: message_stop\ndata: " + ping + "\n", {"ping"}},
      // No data line at all, as in a plain JSON reply.
      {R"({"id":"msg","type":"message"})", {}},
      {"", {}},
      // A no-break space before "data:" and before the value is trimmed.
      {"\u00A0data:\u00A0" + ping + "\n", {"ping"}},
      // An error event is an event of the list.
      {"event: error\ndata: {\"type\":\"error\",\"error\":{\"type\":\"overloaded_error\"}}\n\ndata: " + stop,
       {R"(error:{"type":"overloaded_error"})", "stop"}},
  };
  for (const Case& each : cases) EXPECT_EQ(anthropic_stream_summary(each.reply), each.kinds) << each.reply;
}

TEST(AnthropicStreamFraming, BytesThatAreNotUtf8) {
  // In a string of an event the byte reads as U+FFFD; in a comment it has no
  // effect; elsewhere in a data line the line fails.
  EXPECT_EQ(anthropic_stream_summary("data: " + anthropic_text_delta_line("a\xFF") + "\n"),
            (std::vector<std::string>{"delta:a\uFFFD"}));
  EXPECT_EQ(anthropic_stream_summary(": \xFF\xFE\ndata: " + std::string(kAnthropicPingLine) + "\n"),
            (std::vector<std::string>{"ping"}));
  EXPECT_EQ(anthropic_stream_failure("data: \xFF" + std::string(kAnthropicPingLine) + "\n"),
            "anthropic response decode failed: expected value at line 1 column 1");
}

TEST(AnthropicStreamFraming, TheFirstBadLineFailsTheWholeReply) {
  const std::string ping = kAnthropicPingLine;
  struct Case {
    std::string reply;
    std::string failure;
  };
  const Case cases[] = {
      {"data: " + ping + "\ndata: {\"type\":\"message_begin\"}\ndata: " + ping,
       "anthropic response decode failed: unknown variant `message_begin`, expected one of `message_start`, "
       "`content_block_start`, `ping`, `content_block_delta`, `content_block_stop`, `message_delta`, "
       "`message_stop`, `error` at line 1 column 23"},
      {"data: " + ping + " " + ping + "\n",
       "anthropic response decode failed: trailing characters at line 1 column 17"},
      // A lone carriage return ends no line: what follows stays on the line.
      {"data: " + ping + "\rdata: " + ping + "\n",
       "anthropic response decode failed: trailing characters at line 1 column 17"},
      {"data: [DONE]x\n", "anthropic response decode failed: expected value at line 1 column 2"},
      // One JSON value spread over two data lines.
      {"data: {\"type\":\ndata: \"ping\"}\n",
       "anthropic response decode failed: EOF while parsing a value at line 1 column 8"},
      // Failures found once the members are matched carry no place.
      {"data: {\"type\":\"message_delta\",\"delta\":{},\"usage\":{\"input_tokens\":5}}\n",
       "anthropic response decode failed: missing field `output_tokens`"},
      {"data: {\"type\":\"content_block_delta\",\"index\":0,\"delta\":{\"type\":\"citations_delta\"}}\n",
       "anthropic response decode failed: unknown variant `citations_delta`, expected one of `text_delta`, "
       "`input_json_delta`, `thinking_delta`, `signature_delta`"},
      {"data: {\"type\":\"error\"}\n", "anthropic response decode failed: missing field `error`"},
  };
  for (const Case& each : cases) EXPECT_EQ(anthropic_stream_failure(each.reply), each.failure) << each.reply;
}

}  // namespace
}  // namespace velk::drune
