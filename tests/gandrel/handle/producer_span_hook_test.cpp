// The producer-span hook decides the correlation of an enqueue on its own
// thread only, and nested installers put back what they found.

#include "gandrel/handle/producer_span_hook.hpp"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "base/runtime/trace_scope.hpp"
#include "gandrel/handle/ambient_correlation.hpp"

namespace velk::gandrel {
namespace {

std::vector<std::string> seen_tables;

runtime::SpanContext span_with(std::uint8_t last) {
  runtime::SpanContext span;
  span.trace_id[15] = last;
  span.span_id[7] = last;
  span.trace_flags = 1;
  span.trace_state = "k=v";
  return span;
}

std::optional<runtime::SpanContext> producer_span(const std::string& table) {
  seen_tables.push_back(table);
  return span_with(0xab);
}

std::optional<runtime::SpanContext> no_span(const std::string&) { return std::nullopt; }

TEST(ProducerSpanHook, InstalledHookReplacesTheAmbientContext) {
  seen_tables.clear();
  const runtime::TraceScope ambient(runtime::make_trace_context(span_with(0x01)));
  EXPECT_EQ(enqueue_correlation("t")->second_identity, "0000000000000001");
  {
    const ProducerSpanHookScope scope(&producer_span);
    const auto correlation = enqueue_correlation("zorv.drift.observations");
    ASSERT_TRUE(correlation.has_value());
    EXPECT_EQ(correlation->first_identity, "000000000000000000000000000000ab");
    EXPECT_EQ(correlation->second_identity, "00000000000000ab");
    EXPECT_EQ(correlation->extra, "k=v");
    EXPECT_EQ(correlation->flag, 1);
    {
      const ProducerSpanHookScope inner(&no_span);
      EXPECT_FALSE(enqueue_correlation("t").has_value());
    }
    EXPECT_EQ(installed_producer_span_hook(), &producer_span);
  }
  EXPECT_EQ(installed_producer_span_hook(), nullptr);
  EXPECT_EQ(enqueue_correlation("t")->second_identity, "0000000000000001");
  EXPECT_EQ(seen_tables, std::vector<std::string>{"zorv.drift.observations"});
}

TEST(ProducerSpanHook, OtherThreadsNeverSeeTheHook) {
  const ProducerSpanHookScope scope(&producer_span);
  ProducerSpanHook on_other_thread = &no_span;
  std::thread([&] { on_other_thread = installed_producer_span_hook(); }).join();
  EXPECT_EQ(on_other_thread, nullptr);
}

}  // namespace
}  // namespace velk::gandrel
