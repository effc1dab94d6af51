#include <gtest/gtest.h>

#include <string>

#include "spec/error/velk_error.hpp"
#include "spec/identity/trace_ids.hpp"

namespace velk::spec {
namespace {

template <class F>
std::string trace_id_failure(F&& parse) {
  try {
    parse();
  } catch (const VelkError& error) {
    EXPECT_EQ(error.kind(), VelkErrorKind::Validation);
    EXPECT_EQ(error_code_str(error), "VELK_SPEC_400_VALIDATION");
    EXPECT_TRUE(error.details().is_null());
    return error.message();
  }
  return "<accepted>";
}

TEST(TraceId, ParsesEitherCaseAndWritesLowercase) {
  const TraceId id = parse_trace_id("4BF92F3577B34DA6A3CE929D0E0E4736");
  EXPECT_EQ(trace_id_to_hex(id), "4bf92f3577b34da6a3ce929d0e0e4736");
  EXPECT_EQ(id.bytes()[0], 0x4B);
  EXPECT_EQ(id.bytes()[15], 0x36);
  EXPECT_EQ(parse_trace_id("4bf92f3577b34da6a3ce929d0e0e4736"), id);
  for (std::size_t pos = 0; pos < 32; ++pos) {
    std::string one = std::string(32, '0');
    one[pos] = '1';
    EXPECT_EQ(trace_id_to_hex(parse_trace_id(one)), one);
  }
}

TEST(TraceId, ReportsLengthCharacterAndZeroFaults) {
  const std::pair<std::string, std::string> cases[] = {
      {std::string(31, 'a'), "trace_id hex length must be 32, got 31"},
      {std::string(33, 'a'), "trace_id hex length must be 32, got 33"},
      {"", "trace_id hex length must be 32, got 0"},
      {std::string(32, '0'), "trace_id all-zero is the OTel invalid sentinel"},
      {"0000g000000000000000000000000x00", "invalid hex character: 'g'"},
      {std::string(31, 'a') + " ", "invalid hex character: ' '"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(trace_id_failure([&, &text = text] { parse_trace_id(text); }), message) << text;
  }
  // 30 hex digits then one two-byte character is 32 bytes: the lead byte is refused.
  EXPECT_EQ(trace_id_failure([] { parse_trace_id(std::string(30, 'a') + "\xc3\xa9"); }),
            "invalid hex character: '\xc3\x83'");
}

TEST(SpanId, ParsesAndReportsFaults) {
  EXPECT_EQ(span_id_to_hex(parse_span_id("00F067AA0BA902B7")), "00f067aa0ba902b7");
  const std::pair<std::string, std::string> cases[] = {
      {std::string(15, '1'), "span_id hex length must be 16, got 15"},
      {std::string(17, '1'), "span_id hex length must be 16, got 17"},
      {std::string(16, '0'), "span_id all-zero is the OTel invalid sentinel"},
      {"0000g00000000z00", "invalid hex character: 'g'"},
      {"00000000000000\xc2\x85", "invalid hex character: '\xc3\x82'"},
      {"0000\xc2\x85"
       "0000000000",
       "invalid hex character: '\xc3\x82'"},
      {"00000000000000\xe2\x82", "invalid hex character: '\xc3\xa2'"},
      {std::string("000000000000000\0", 16), "invalid hex character: '\\0'"},
      {"000000000000000\x9f", "invalid hex character: '\\u{9f}'"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(trace_id_failure([&, &text = text] { parse_span_id(text); }), message) << text;
  }
}

TEST(SpanId, FromBytesRefusesOnlyAllZero) {
  EXPECT_EQ(trace_id_failure([] { span_id_from_bytes(SpanId::Bytes{}); }),
            "span_id all-zero is the OTel invalid sentinel");
  const SpanId id = span_id_from_bytes(SpanId::Bytes{0, 0, 0, 0, 0, 0, 0, 1});
  EXPECT_EQ(span_id_to_hex(id), "0000000000000001");
}

TEST(TraceId, FromBytesRefusesOnlyAllZeroAndOrdersByTheBytes) {
  EXPECT_EQ(trace_id_failure([] { trace_id_from_bytes(TraceId::Bytes{}); }),
            "trace_id all-zero is the OTel invalid sentinel");
  TraceId::Bytes last{};
  last[15] = 1;
  TraceId::Bytes first{};
  first[0] = 1;
  EXPECT_EQ(trace_id_to_hex(trace_id_from_bytes(first)), "01000000000000000000000000000000");
  EXPECT_LT(trace_id_from_bytes(last), trace_id_from_bytes(first));
  EXPECT_LT(span_id_from_bytes(SpanId::Bytes{0, 0, 0, 0, 0, 0, 0, 2}), span_id_from_bytes(SpanId::Bytes{1}));
}

}  // namespace
}  // namespace velk::spec
