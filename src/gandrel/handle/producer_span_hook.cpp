#include "gandrel/handle/producer_span_hook.hpp"

namespace velk::gandrel {
namespace {

thread_local ProducerSpanHook producer_span_hook_slot = nullptr;

}  // namespace

ProducerSpanHook installed_producer_span_hook() noexcept { return producer_span_hook_slot; }

ProducerSpanHookScope::ProducerSpanHookScope(ProducerSpanHook hook) noexcept : previous_(producer_span_hook_slot) {
  producer_span_hook_slot = hook;
}

ProducerSpanHookScope::~ProducerSpanHookScope() { producer_span_hook_slot = previous_; }

}  // namespace velk::gandrel
