#pragma once

// How judge tasks reach their judge, and the scripted judge the command line
// installs when asked for one.

#include <cstdint>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "base/runtime/async_mutex.hpp"
#include "base/runtime/task.hpp"
#include "base/value/json.hpp"
#include "spec/common/inlineable_ref.hpp"
#include "spec/kinds/agent_spec.hpp"
#include "zorv/tasks/task_executor.hpp"

namespace velk::zorv {

using JudgeRef = spec::InlineableRef<spec::AgentSpec>;

struct JudgeProviderFailure {
  std::string text;
};
struct JudgeTimeout {
  std::uint64_t milliseconds = 0;
};
struct JudgeInvalidStructuredOutput {
  std::string text;
};
struct JudgeProviderRejection {
  std::string text;
};
// Provider failures and time-outs may be retried; the others end the task.
using JudgeInvocationError =
    std::variant<JudgeProviderFailure, JudgeTimeout, JudgeInvalidStructuredOutput, JudgeProviderRejection>;

// "retryable provider failure: <text>" and the other texts.
std::string display_text(const JudgeInvocationError& error);
bool is_retryable(const JudgeInvocationError& error);

// The judge's answer, or why there is none.
using JudgeAnswer = std::variant<Json, JudgeInvocationError>;

class JudgeInvoker {
 public:
  virtual ~JudgeInvoker() = default;
  virtual runtime::Task<JudgeAnswer> invoke_judge(const JudgeRef& judge_ref, Json input,
                                                  const MediaBindings& media) const = 0;
};

// Answers each call with the next scripted answer, whatever it is asked; an
// empty queue answers with a provider rejection.
class ScriptedJudgeInvoker : public JudgeInvoker {
 public:
  explicit ScriptedJudgeInvoker(std::vector<JudgeAnswer> answers);

  runtime::Task<JudgeAnswer> invoke_judge(const JudgeRef& judge_ref, Json input,
                                          const MediaBindings& media) const override;

 private:
  mutable runtime::AsyncMutex lock_;
  mutable std::deque<JudgeAnswer> answers_;
};

// The scripted judge of `velk eval run --judge-mock`: 1,024 answers, each
// {"passed": true}.
std::shared_ptr<const JudgeInvoker> judge_mock_invoker();

}  // namespace velk::zorv
