#pragma once

// Scripted peers of the agent loop for its tests: a provider client that
// answers from a list, a journal and a session store that keep what they
// get, tools and hooks that do what a test tells them.

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "agent/agent.hpp"
#include "agent/run_agent.hpp"
#include "base/json/json_writer.hpp"
#include "base/record/record.hpp"
#include "base/runtime/shared_runtime.hpp"
#include "drune/anthropic/messages_response.hpp"
#include "drune/google/generate_content_response.hpp"
#include "drune/openai/chat_response.hpp"
#include "drune/openai/responses_response.hpp"
#include "drune/providers/provider_error.hpp"
#include "spec/prompt/authored_prompt.hpp"
#include "spec/prompt/validate_prompt.hpp"

namespace velk::agent::testing {

// One scripted answer: a response, a provider failure, and an optional wait
// before it.
struct ScriptedAnswer {
  std::optional<drune::ProviderResponse> response;
  std::optional<drune::ProviderError> failure;
  std::chrono::milliseconds delay{0};
};

inline ScriptedAnswer chat_answer(const std::string& json, std::chrono::milliseconds delay = {}) {
  return ScriptedAnswer{drune::ProviderResponse(record::read_from_value<drune::OpenAiChatResponse>(Json::parse(json))),
                        std::nullopt, delay};
}

// A chat completion whose message holds the text and the calls, each call
// [id, name, arguments text].
inline ScriptedAnswer chat_text_and_calls(const std::string& text,
                                          const std::vector<std::vector<std::string>>& calls = {},
                                          std::chrono::milliseconds delay = {}) {
  Json message = {{"role", "assistant"}, {"content", text}};
  if (!calls.empty()) {
    Json tool_calls = Json::array();
    for (const auto& call : calls) {
      tool_calls.push_back(
          {{"id", call[0]}, {"type", "function"}, {"function", {{"name", call[1]}, {"arguments", call[2]}}}});
    }
    message["tool_calls"] = tool_calls;
  }
  Json response = {
      {"id", "r"},
      {"object", "chat.completion"},
      {"created", 0},
      {"model", "m"},
      {"choices",
       Json::array({{{"index", 0}, {"message", message}, {"finish_reason", calls.empty() ? "stop" : "tool_calls"}}})}};
  return chat_answer(response.dump(), delay);
}

class ScriptedProvider final : public drune::ProviderClient {
 public:
  explicit ScriptedProvider(drune::ProviderName name = {drune::ProviderName::Kind::OpenAi, ""})
      : name_(std::move(name)) {}

  void push(ScriptedAnswer answer) {
    std::lock_guard<std::mutex> hold(mutex_);
    answers_.push_back(std::move(answer));
  }
  std::vector<drune::ProviderRequest> requests() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return requests_;
  }

  runtime::Task<drune::ProviderResponse> call(drune::ProviderRequest request) const override {
    ScriptedAnswer answer;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      requests_.push_back(request);
      if (answers_.empty()) throw drune::ProviderError(drune::ProviderError::BadRequest{"scripted", "no answer left"});
      answer = std::move(answers_.front());
      answers_.pop_front();
    }
    if (answer.delay.count() > 0) co_await runtime::sleep_for(answer.delay);
    if (answer.failure) throw *answer.failure;
    co_return std::move(*answer.response);
  }
  runtime::Task<drune::ProviderStream> stream(drune::ProviderRequest) const override {
    throw drune::ProviderError(drune::ProviderError::BadRequest{"scripted", "no streams"});
    co_return drune::ProviderStream{};
  }
  drune::ProviderName name() const override { return name_; }

 private:
  drune::ProviderName name_;
  mutable std::mutex mutex_;
  mutable std::deque<ScriptedAnswer> answers_;
  mutable std::vector<drune::ProviderRequest> requests_;
};

class RecordingJournal final : public RunJournal {
 public:
  // The append that fails (0-based, counting every append), if any.
  std::optional<std::size_t> fail_at;

  runtime::Task<void> append(JournalEntry entry) const override {
    std::lock_guard<std::mutex> hold(mutex_);
    const std::size_t index = attempts_++;
    if (fail_at && *fail_at == index) throw RunJournalError("disk full");
    entries_.push_back(std::move(entry));
    co_return;
  }
  std::vector<JournalEntry> entries() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return entries_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::size_t attempts_ = 0;
  mutable std::vector<JournalEntry> entries_;
};

class RecordingSessionStore final : public SessionStore {
 public:
  std::vector<SessionTurn> history;
  bool fail_recent = false;
  // The append that fails (0-based), if any.
  std::optional<std::size_t> fail_append_at;

  runtime::Task<std::vector<SessionTurn>> recent(std::string session_id, std::size_t limit) const override {
    std::lock_guard<std::mutex> hold(mutex_);
    recent_calls_.emplace_back(std::move(session_id), limit);
    if (fail_recent) throw SessionStoreError::recent_failed("timeout");
    co_return history;
  }
  runtime::Task<void> append(std::string session_id, SessionTurn turn) const override {
    std::lock_guard<std::mutex> hold(mutex_);
    const std::size_t index = append_attempts_++;
    if (fail_append_at && *fail_append_at == index) throw SessionStoreError::append_failed("full");
    appended_.emplace_back(std::move(session_id), std::move(turn));
    co_return;
  }
  std::vector<std::pair<std::string, std::size_t>> recent_calls() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return recent_calls_;
  }
  std::vector<std::pair<std::string, SessionTurn>> appended() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return appended_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::size_t append_attempts_ = 0;
  mutable std::vector<std::pair<std::string, std::size_t>> recent_calls_;
  mutable std::vector<std::pair<std::string, SessionTurn>> appended_;
};

// A tool whose call runs a test's function after an optional wait, and
// counts the calls in progress.
class ScriptedTool final : public AgentTool {
 public:
  using Behaviour = std::function<Json(const Json&)>;

  ScriptedTool(std::string name, Behaviour behaviour, std::chrono::milliseconds delay = {})
      : AgentTool({name, "the " + name + " tool", Json{{"type", "object"}}, Json::object()}),
        behaviour_(std::move(behaviour)),
        delay_(delay) {}

  runtime::Task<Json> call(Json arguments) const override {
    const int now = ++in_progress_;
    int seen = max_in_progress_.load();
    while (now > seen && !max_in_progress_.compare_exchange_weak(seen, now)) {
    }
    {
      std::lock_guard<std::mutex> hold(mutex_);
      received_.push_back(arguments);
    }
    struct Leave {
      std::atomic<int>& counter;
      ~Leave() { --counter; }
    } leave{in_progress_};
    if (delay_.count() > 0) co_await runtime::sleep_for(delay_);
    co_return behaviour_(arguments);
  }

  int max_in_progress() const { return max_in_progress_.load(); }
  std::vector<Json> received() const {
    std::lock_guard<std::mutex> hold(mutex_);
    return received_;
  }

 private:
  Behaviour behaviour_;
  std::chrono::milliseconds delay_;
  mutable std::atomic<int> in_progress_{0};
  mutable std::atomic<int> max_in_progress_{0};
  mutable std::mutex mutex_;
  mutable std::vector<Json> received_;
};

inline spec::PromptSpec loop_fake_prompt(const char* provider, spec::PromptFormat format, const char* body) {
  spec::AuthoredPrompt authored;
  authored.provider = drune::parse_provider_name(provider);
  authored.model = "m";
  authored.format = format;
  authored.body = Json::parse(body);
  return spec::validate_prompt(authored);
}

// A chat agent over a scripted OpenAI client, with recording journal and
// session store.
struct LoopFixture {
  std::shared_ptr<ScriptedProvider> provider = std::make_shared<ScriptedProvider>();
  std::shared_ptr<RecordingJournal> journal = std::make_shared<RecordingJournal>();
  std::shared_ptr<RecordingSessionStore> store = std::make_shared<RecordingSessionStore>();
  Agent agent;

  LoopFixture() {
    agent.id = "a1";
    agent.prompt = std::make_shared<const spec::PromptSpec>(loop_fake_prompt(
        "openai", spec::PromptFormat::ChatCompletion, R"({"messages": [{"role": "system", "content": "Be brief."}]})"));
    agent.journal = journal;
    agent.session_store = store;
  }

  std::shared_ptr<const drune::ProviderRegistry> registry() const {
    auto registry = std::make_shared<drune::ProviderRegistry>();
    registry->register_client(provider);
    return registry;
  }

  // The run's result; its failure is thrown.
  AgentRun run(std::string input = "hello", std::optional<std::string> session_id = std::nullopt) {
    return runtime::block_on(runtime::shared_runtime(), run_agent(std::make_shared<const Agent>(agent),
                                                                  std::move(input), std::move(session_id), registry()));
  }

  // The run's failure, or a note that it ended with a run.
  AgentLoopError run_failure(std::string input = "hello", std::optional<std::string> session_id = std::nullopt) {
    try {
      run(std::move(input), std::move(session_id));
    } catch (const AgentLoopError& error) {
      return error;
    }
    return AgentLoopError(AgentLoopError::InvalidArgument{"test", "the run did not fail"});
  }
};

// The journal entries as short texts, for comparing orders.
inline std::string loop_fake_entry_text(const JournalEntry& entry) {
  struct Writer {
    std::string operator()(const RunStarted& e) const { return "RunStarted " + e.agent_id; }
    std::string operator()(const IterationStarted& e) const {
      return "IterationStarted " + std::to_string(e.iteration);
    }
    std::string operator()(const ModelCalled& e) const {
      return "ModelCalled " + e.provider + " " + e.model + " " + std::to_string(e.iteration);
    }
    std::string operator()(const ModelAnswered& e) const {
      return "ModelAnswered " + e.text + " " + std::to_string(e.iteration) + (e.failed ? " failed" : "");
    }
    std::string operator()(const ToolCalled& e) const {
      return "ToolCalled " + e.call_id + " " + e.tool + " " + json::compact_json_text(e.arguments) + " " +
             std::to_string(e.iteration);
    }
    std::string operator()(const ToolAnswered& e) const {
      return "ToolAnswered " + e.call_id + " " + json::compact_json_text(e.content) + (e.ok ? " ok" : " failed") + " " +
             std::to_string(e.iteration);
    }
    std::string operator()(const RunCompleted& e) const {
      return "RunCompleted " + e.finish_reason + " " + std::to_string(e.iterations);
    }
    std::string operator()(const RunFailed& e) const { return "RunFailed " + e.code; }
  };
  return std::visit(Writer{}, entry);
}

inline std::vector<std::string> loop_fake_entry_texts(const std::vector<JournalEntry>& entries) {
  std::vector<std::string> texts;
  for (const JournalEntry& entry : entries) texts.push_back(loop_fake_entry_text(entry));
  return texts;
}

}  // namespace velk::agent::testing

namespace velk::agent::testing {

// A hook whose operations run a test's functions; an unset one keeps.
struct ScriptedHook final : AgentHook {
  std::function<HookOutcome<std::string>(const CallbackContext&, const std::string&)> on_before_agent;
  std::function<HookOutcome<AgentRun>(const CallbackContext&, const AgentRun&)> on_after_agent;
  std::function<HookOutcome<drune::ProviderRequest>(const CallbackContext&, const drune::ProviderRequest&)>
      on_before_model;
  std::function<HookOutcome<drune::ProviderResponse>(const CallbackContext&, const drune::ProviderResponse&)>
      on_after_model;
  std::function<HookOutcome<Json>(const CallbackContext&, const Json&)> on_before_tool;
  std::function<HookOutcome<Json>(const CallbackContext&, const ToolCallOutcome&)> on_after_tool;
  // Called on the blocking pool, as hooks into outside code are.
  bool blocking = false;

  bool blocks_thread() const noexcept override { return blocking; }

  HookOutcome<std::string> before_agent(const CallbackContext& c, const std::string& p) const override {
    return on_before_agent ? on_before_agent(c, p) : HookKeep{};
  }
  HookOutcome<AgentRun> after_agent(const CallbackContext& c, const AgentRun& p) const override {
    return on_after_agent ? on_after_agent(c, p) : HookKeep{};
  }
  HookOutcome<drune::ProviderRequest> before_model(const CallbackContext& c,
                                                   const drune::ProviderRequest& p) const override {
    return on_before_model ? on_before_model(c, p) : HookKeep{};
  }
  HookOutcome<drune::ProviderResponse> after_model(const CallbackContext& c,
                                                   const drune::ProviderResponse& p) const override {
    return on_after_model ? on_after_model(c, p) : HookKeep{};
  }
  HookOutcome<Json> before_tool(const CallbackContext& c, const AgentTool&, const Json& p) const override {
    return on_before_tool ? on_before_tool(c, p) : HookKeep{};
  }
  HookOutcome<Json> after_tool(const CallbackContext& c, const AgentTool&, const ToolCallOutcome& p) const override {
    return on_after_tool ? on_after_tool(c, p) : HookKeep{};
  }
};

inline spec::VelkError loop_fake_hook_error(const std::string& message = "stop here") {
  return spec::VelkError(spec::VelkErrorKind::AgentValidation, message, Json::object());
}

// The messages of a chat request as compact JSON texts.
inline std::vector<std::string> loop_fake_chat_messages(const drune::ProviderRequest& request) {
  std::vector<std::string> texts;
  for (const drune::OpenAiChatMessage& message : std::get<drune::OpenAiChatRequest>(request).messages) {
    texts.push_back(record::write_text(message));
  }
  return texts;
}

}  // namespace velk::agent::testing
