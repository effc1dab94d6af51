#include "base/id/trace_ids.hpp"

#include <gtest/gtest.h>

namespace velk::id {
namespace {

TEST(TraceIds, ParseAnyCaseAndWriteLowercase) {
  const TraceId trace = parse_trace_id("4BF92F3577B34DA6A3CE929D0E0E4736");
  EXPECT_EQ(trace_id_to_hex(trace), "4bf92f3577b34da6a3ce929d0e0e4736");
  EXPECT_EQ(trace.bytes()[0], 0x4B);
  EXPECT_EQ(trace.bytes()[15], 0x36);
  const SpanId span = parse_span_id("00f067aa0ba902b7");
  EXPECT_EQ(span_id_to_hex(span), "00f067aa0ba902b7");
  EXPECT_EQ(span, span_id_from_bytes({0x00, 0xf0, 0x67, 0xaa, 0x0b, 0xa9, 0x02, 0xb7}));
  // One non-zero digit anywhere makes an id valid.
  EXPECT_EQ(trace_id_to_hex(parse_trace_id("00000000000000000000000000000001")),
            "00000000000000000000000000000001");
  EXPECT_EQ(span_id_to_hex(parse_span_id("1000000000000000")), "1000000000000000");
}

TEST(TraceIds, RefusalsNameTheFirstFault) {
  struct Case {
    std::string text;
    bool span;
    std::string message;
  };
  const Case cases[] = {
      {std::string(31, 'a'), false, "trace_id hex length must be 32, got 31"},
      {std::string(33, 'a'), false, "trace_id hex length must be 32, got 33"},
      {"", false, "trace_id hex length must be 32, got 0"},
      {std::string(32, '0'), false, "trace_id all-zero is the OTel invalid sentinel"},
      {"4bf92f3577b34da6a3ce929d0e0e473z", false, "invalid hex character: 'z'"},
      {"abc", true, "span_id hex length must be 16, got 3"},
      {std::string(16, '0'), true, "span_id all-zero is the OTel invalid sentinel"},
      {"0000g00000000x00", true, "invalid hex character: 'g'"},
      {"00 0000000000000", true, "invalid hex character: ' '"},
      {"000000000000000\n", true, "invalid hex character: '\\n'"},
      // A multi-byte character fails on its first byte, shown as the
      // character of that code, not on the length.
      {"00000000000000\xc3\xa9", true, "invalid hex character: '\xc3\x83'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      if (c.span) {
        parse_span_id(c.text);
      } else {
        parse_trace_id(c.text);
      }
      ADD_FAILURE() << "parsed";
    } catch (const TraceContextIdError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_THROW(span_id_from_bytes({}), TraceContextIdError);
}

}  // namespace
}  // namespace velk::id
