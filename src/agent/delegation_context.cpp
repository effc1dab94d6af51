#include "agent/delegation_context.hpp"

namespace velk::agent {
namespace {

thread_local DelegationContextHandle delegation_current;

}  // namespace

const DelegationContext* current_delegation_context() noexcept { return delegation_current.get(); }

DelegationScope::DelegationScope(DelegationContextHandle context) noexcept
    : previous_(std::exchange(delegation_current, std::move(context))) {}

DelegationScope::~DelegationScope() { delegation_current = std::move(previous_); }

}  // namespace velk::agent
