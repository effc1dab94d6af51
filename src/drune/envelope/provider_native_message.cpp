#include "drune/envelope/provider_native_message.hpp"

#include <cmath>
#include <optional>

#include "base/failure/read_error.hpp"
#include "base/json/json_reader.hpp"
#include "base/json/value_depth.hpp"

namespace velk::drune {

ProviderNativeMessage::ProviderNativeMessage() noexcept(std::is_nothrow_default_constructible_v<variant>) = default;
ProviderNativeMessage::ProviderNativeMessage(const ProviderNativeMessage& other) = default;
ProviderNativeMessage::ProviderNativeMessage(ProviderNativeMessage&& other) noexcept(
    std::is_nothrow_move_constructible_v<variant>) = default;
ProviderNativeMessage& ProviderNativeMessage::operator=(const ProviderNativeMessage& other) = default;
ProviderNativeMessage& ProviderNativeMessage::operator=(ProviderNativeMessage&& other) noexcept(
    std::is_nothrow_move_assignable_v<variant>) = default;
ProviderNativeMessage::~ProviderNativeMessage() = default;
bool operator==(const ProviderNativeMessage& left, const ProviderNativeMessage& right) = default;

namespace {

template <typename Form>
std::optional<ProviderNativeMessage> native_message_as(const Json& value) {
  try {
    return ProviderNativeMessage(record::read_from_value<Form>(value));
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

// Values written from records are at most json::kMaxValueDepth deep.
void replace_non_finite_numbers(Json& value) {
  if (value.is_number_float()) {
    if (!std::isfinite(value.get<double>())) value = nullptr;
  } else if (value.is_structured()) {
    for (Json& element : value) replace_non_finite_numbers(element);
  }
}

}  // namespace

ProviderNativeMessage read_provider_native_message(const Json& value) {
  if (value.is_array()) {
    if (auto read = native_message_as<std::vector<OpenAiResponseItem>>(value)) return std::move(*read);
  }
  if (auto read = native_message_as<AnthropicMessage>(value)) return std::move(*read);
  if (auto read = native_message_as<GoogleContent>(value)) return std::move(*read);
  if (auto read = native_message_as<OpenAiChatMessage>(value)) return std::move(*read);
  return raw_json_text_of(value);
}

Json write_provider_native_message(const ProviderNativeMessage& message) {
  Json value = std::visit(
      [](const auto& form) -> Json {
        using Form = std::decay_t<decltype(form)>;
        if constexpr (std::is_same_v<Form, RawJsonText>) {
          return json::parse_json_text(form.text);
        } else {
          return record::write_value(form);
        }
      },
      static_cast<const ProviderNativeMessage::variant&>(message));
  replace_non_finite_numbers(value);
  return value;
}

Json json_value_reserialize(const Json& value) {
  if (json::nests_deeper_than(value, json::kMaxValueDepth)) throw json::ValueTooDeepError();
  Json copy = value;
  replace_non_finite_numbers(copy);
  return copy;
}

}  // namespace velk::drune
