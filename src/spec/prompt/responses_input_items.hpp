#pragma once

// An OpenAI Responses input as a list of items: a text input stands for one
// user message holding it.

#include <span>
#include <vector>

#include "drune/openai/responses_request.hpp"

namespace velk::spec {

// The items of an input: the stored list itself (shared, not copied), or
// the one user message a text input stands for.
class InputItems {
 public:
  static InputItems shared_list(const std::vector<drune::OpenAiResponseItem>& stored) {
    InputItems items;
    items.stored_ = &stored;
    return items;
  }
  static InputItems made_list(std::vector<drune::OpenAiResponseItem> made) {
    InputItems items;
    items.made_ = std::move(made);
    return items;
  }

  std::span<const drune::OpenAiResponseItem> items() const {
    return stored_ != nullptr ? std::span<const drune::OpenAiResponseItem>(*stored_) : made_;
  }
  // Whether the items are the input's own list.
  bool shared() const { return stored_ != nullptr; }

 private:
  InputItems() = default;

  const std::vector<drune::OpenAiResponseItem>* stored_ = nullptr;
  std::vector<drune::OpenAiResponseItem> made_;
};

// The items of `input`; the input is not changed.
InputItems user_messages_from_input(const drune::OpenAiResponsesInput& input);

// Turns a text input into its one-message list in place; gives the list to
// edit.
std::vector<drune::OpenAiResponseItem>& ensure_input_items(drune::OpenAiResponsesInput& input);

}  // namespace velk::spec
