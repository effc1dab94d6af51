#include "zorv/tasks/llm_judge_task.hpp"

#include "net/retry_policy.hpp"
#include "zorv/failure/eval_failure.hpp"
#include "zorv/tasks/task_context.hpp"
#include "zorv/tasks/task_steps.hpp"

namespace velk::zorv {

namespace {

constexpr std::string_view kUnresolvedPathRef =
    "VELK_REGISTRY_400_UNRESOLVED_PATH_REF: judge Agent path must be rewritten by the loader before execution";

// The task's retries after the first call, made at once: only a provider
// failure or a time-out retries (is_retryable).
net::RetryPolicy judge_retry_policy(std::uint32_t max_retries) {
  return net::RetryPolicy{.max_attempts = net::attempts_with_retries(max_retries),
                          .base_delay = std::chrono::milliseconds(0),
                          .max_delay = std::chrono::milliseconds(0),
                          .jitter = false,
                          .retried_status = nullptr};
}

}  // namespace

runtime::Task<TaskOutcome> LlmJudgeTaskExecutor::execute(const spec::EvalTask& task, const TaskContext& context,
                                                         std::uint32_t stage) const {
  const auto* judge = std::get_if<spec::LlmJudgeTask>(&task);
  if (judge == nullptr) refuse_task_kind(task, stage, "judge");
  const MediaBindings& media = *context.media;
  for (const std::string& media_id : *context.required_media_ids) {
    if (!media.contains(media_id)) throw EvalFailure(MediaNotBound{judge->id, media_id});
  }
  Json storage;
  const Json& document = task_document(context, judge->depends_on, storage);
  const Json judged =
      judge->context_path ? select_strict(*forms_, document, *judge->context_path, judge->id) : document;
  if (std::holds_alternative<spec::SiblingRef>(judge->judge_ref.form) ||
      std::holds_alternative<spec::PathRef>(judge->judge_ref.form)) {
    throw EvalFailure(JudgeFailed{judge->id, 0, std::string(kUnresolvedPathRef)});
  }
  if (!invoker_) {
    throw EvalFailure(
        JudgeUnavailable{"no judge invoker is configured for this run; LLM judge tasks need one "
                         "(velk eval run --judge-mock installs a scripted judge)"});
  }
  const net::RetryPolicy policy = judge_retry_policy(judge->max_retries);
  Json answer;
  for (std::uint32_t attempt = 1;; ++attempt) {
    Json input = judged;
    JudgeAnswer reply = co_await invoker_->invoke_judge(judge->judge_ref, std::move(input), media);
    if (auto* value = std::get_if<Json>(&reply)) {
      answer = std::move(*value);
      break;
    }
    const auto& error = std::get<JudgeInvocationError>(reply);
    if (const auto* invalid = std::get_if<JudgeInvalidStructuredOutput>(&error)) {
      throw EvalFailure(JudgeInvalidOutput{judge->id, invalid->text});
    }
    if (!is_retryable(error) || !policy.allows_retry(attempt - 1))
      throw EvalFailure(JudgeFailed{judge->id, attempt, display_text(error)});
  }
  const time::UtcInstant started_at = time::UtcInstant::now();
  OperatorVerdict verdict = compare_for_task(*forms_, judge->id, answer, judge->op, judge->expected);
  spec::AssertionResult result;
  result.task_id = judge->id;
  result.passed = verdict.passed;
  result.actual = std::move(verdict.actual);
  result.expected = verdict.expected ? std::move(*verdict.expected) : judge->expected;
  result.op = judge->op;
  result.stage = stage;
  result.started_at = started_at;
  result.duration_ms = milliseconds_since(started_at);
  const spec::CardRef* judge_card = std::get_if<spec::CardRef>(&judge->judge_ref.form);
  JudgeDetails details{judge_card ? std::optional(*judge_card) : std::nullopt, judged, std::move(answer)};
  co_return TaskOutcome{std::move(result), std::move(details)};
}

}  // namespace velk::zorv
