#include "zorv/tasks/judge_invoker.hpp"

namespace velk::zorv {

namespace {

constexpr std::size_t kJudgeMockAnswers = 1024;

std::string text_of(const JudgeProviderFailure& e) { return "retryable provider failure: " + e.text; }
std::string text_of(const JudgeTimeout& e) {
  return "retryable timeout after " + std::to_string(e.milliseconds) + " ms";
}
std::string text_of(const JudgeInvalidStructuredOutput& e) { return "terminal invalid structured output: " + e.text; }
std::string text_of(const JudgeProviderRejection& e) { return "terminal provider rejection: " + e.text; }

}  // namespace

std::string display_text(const JudgeInvocationError& error) {
  return std::visit([](const auto& alternative) { return text_of(alternative); }, error);
}

bool is_retryable(const JudgeInvocationError& error) {
  return std::holds_alternative<JudgeProviderFailure>(error) || std::holds_alternative<JudgeTimeout>(error);
}

ScriptedJudgeInvoker::ScriptedJudgeInvoker(std::vector<JudgeAnswer> answers)
    : answers_(std::make_move_iterator(answers.begin()), std::make_move_iterator(answers.end())) {}

runtime::Task<JudgeAnswer> ScriptedJudgeInvoker::invoke_judge(const JudgeRef& /*judge_ref*/, Json /*input*/,
                                                              const MediaBindings& /*media*/) const {
  const runtime::AsyncMutex::Guard hold = co_await lock_.lock();
  if (answers_.empty()) {
    co_return JudgeInvocationError{JudgeProviderRejection{"mock judge invoker has no scripted response"}};
  }
  JudgeAnswer answer = std::move(answers_.front());
  answers_.pop_front();
  co_return answer;
}

std::shared_ptr<const JudgeInvoker> judge_mock_invoker() {
  std::vector<JudgeAnswer> answers(kJudgeMockAnswers, JudgeAnswer{Json{{"passed", true}}});
  return std::make_shared<const ScriptedJudgeInvoker>(std::move(answers));
}

}  // namespace velk::zorv
