#include "spec/prompt/media_isolation.hpp"

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/value/key_hash.hpp"
#include "spec/prompt/media_placeholders.hpp"
#include "spec/prompt/prompt_spec_error.hpp"

namespace velk::spec {

namespace {

using drune::ProviderRequestKind;

void refuse_media_in_system(const Json& text) {
  if (!text.is_string()) return;
  if (auto name = find_media_placeholder(text.get_ref<const std::string&>())) {
    throw PromptSpecError::media_in_system_message(*name);
  }
}

const Json* body_member(const Json& object, const char* name) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

void check_system_content(ProviderRequestKind kind, const Json& body) {
  switch (kind) {
    case ProviderRequestKind::OpenAiChatCompletion:
      for (const Json& message : body.value("messages", Json::array())) {
        if (message.value("role", "") != "system") continue;
        const Json* content = body_member(message, "content");
        if (content == nullptr) continue;
        if (content->is_array()) {
          for (const Json& part : *content) {
            if (part.value("type", "") == "text") refuse_media_in_system(part.value("text", Json()));
          }
        } else {
          refuse_media_in_system(*content);
        }
      }
      return;
    case ProviderRequestKind::OpenAiResponses:
      if (const Json* instructions = body_member(body, "instructions")) refuse_media_in_system(*instructions);
      return;
    case ProviderRequestKind::AnthropicMessage:
      if (const Json* system = body_member(body, "system")) {
        if (system->is_array()) {
          for (const Json& block : *system) refuse_media_in_system(block.value("text", Json()));
        } else {
          refuse_media_in_system(*system);
        }
      }
      return;
    case ProviderRequestKind::GeminiGenerateContent:
      if (const Json* system = body_member(body, "system_instruction")) {
        for (const Json& part : system->value("parts", Json::array()))
          refuse_media_in_system(part.value("text", Json()));
      }
      return;
    default: return;
  }
}

class Isolation {
 public:
  // Replaces each text part (chosen by `is_text`) of `parts` by one part per
  // segment, each a copy of the original given the segment's text; `strip`
  // removes from media parts what only text parts keep.
  template <typename IsText, typename Strip>
  void split_parts(Json& parts, IsText is_text, Strip strip) {
    if (!parts.is_array()) return;
    Json result = Json::array();
    for (Json& part : parts) {
      if (!is_text(part) || !part.value("text", Json()).is_string()) {
        result.push_back(std::move(part));
        continue;
      }
      const std::string text = std::move(part.at("text").get_ref<std::string&>());
      // Each piece copies the part with its text emptied, never the whole
      // text, so a text of many placeholders splits in linear time.
      part["text"] = std::string();
      for (auto& segment : split_media_segments(text)) {
        Json piece = part;
        if (segment.kind == PlaceholderSegment::Kind::Media) {
          piece["text"] = media_placeholder(segment.value);
          strip(piece);
          found(std::move(segment.value));
        } else {
          piece["text"] = std::move(segment.value);
        }
        result.push_back(std::move(piece));
      }
    }
    parts = std::move(result);
  }

  bool has_media(const std::string& text) const { return find_media_placeholder(text).has_value(); }

  // Adds a media variable name unless it is already listed.
  void found(std::string name) {
    if (seen_.insert(name).second) names_.push_back(std::move(name));
  }

  std::vector<std::string> take_names() { return std::move(names_); }

 private:
  std::vector<std::string> names_;  // in order of first appearance
  std::unordered_set<std::string, json::NameHash, std::equal_to<>> seen_;
};

void keep_all(Json&) {}

bool has_type(const Json& part, const char* type) { return part.value("type", "") == type; }

void isolate_chat(Json& body, Isolation& isolation) {
  if (!body.contains("messages")) return;
  for (Json& message : body.at("messages")) {
    if (message.value("role", "") == "system" || !message.contains("content")) continue;
    Json& content = message.at("content");
    if (content.is_string()) {
      if (!isolation.has_media(content.get_ref<const std::string&>())) continue;
      content = Json::array({Json{{"type", "text"}, {"text", content}}});
    }
    isolation.split_parts(
        content, [](const Json& part) { return has_type(part, "text"); }, keep_all);
  }
}

void isolate_responses(Json& body, Isolation& isolation) {
  if (!body.contains("input")) return;
  Json& input = body.at("input");
  if (input.is_string()) {
    if (!isolation.has_media(input.get_ref<const std::string&>())) return;
    input = Json::array({Json{{"type", "message"},
                              {"role", "user"},
                              {"content", Json::array({Json{{"type", "input_text"}, {"text", input}}})}}});
  }
  if (!input.is_array()) return;
  for (Json& item : input) {
    if (!has_type(item, "message") || !item.contains("content")) continue;
    isolation.split_parts(
        item.at("content"),
        [](const Json& part) { return has_type(part, "input_text") || has_type(part, "output_text"); }, keep_all);
  }
}

void isolate_anthropic(Json& body, Isolation& isolation) {
  if (!body.contains("messages")) return;
  for (Json& message : body.at("messages")) {
    if (!message.contains("content")) continue;
    isolation.split_parts(
        message.at("content"), [](const Json& part) { return has_type(part, "text"); },
        [](Json& piece) {
          piece.erase("cache_control");
          piece.erase("citations");
        });
  }
}

void isolate_gemini(Json& body, Isolation& isolation) {
  if (!body.contains("contents")) return;
  for (Json& content : body.at("contents")) {
    if (!content.contains("parts")) continue;
    isolation.split_parts(
        content.at("parts"), [](const Json& part) { return part.contains("text"); }, keep_all);
  }
}

}  // namespace

void isolate_media_placeholders(PromptSpec& prompt) {
  const ProviderRequestKind kind = prompt.request.kind();
  Json envelope = drune::provider_request_to_json_value(prompt.request);
  Json& body = envelope.at("body");
  check_system_content(kind, body);
  Isolation isolation;
  switch (kind) {
    case ProviderRequestKind::OpenAiChatCompletion: isolate_chat(body, isolation); break;
    case ProviderRequestKind::OpenAiResponses: isolate_responses(body, isolation); break;
    case ProviderRequestKind::AnthropicMessage: isolate_anthropic(body, isolation); break;
    case ProviderRequestKind::GeminiGenerateContent: isolate_gemini(body, isolation); break;
    default: return;
  }
  drune::ProviderRequest isolated = drune::provider_request_from_json_value(envelope);
  for (const std::string& name : prompt.media_variables) isolation.found(name);
  prompt.request = std::move(isolated);
  prompt.media_variables = isolation.take_names();
}

}  // namespace velk::spec
