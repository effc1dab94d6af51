#include "cards/prompt_card_envelope.hpp"

#include <utility>

#include "base/json/value_depth.hpp"
#include "base/record/record.hpp"
#include "base/record/sink.hpp"
#include "cards/envelope_writer.hpp"
#include "cards/prompt_card_file.hpp"
#include "spec/error/velk_error.hpp"
#include "spec/prompt/prompt_errors.hpp"

namespace velk::cards {
namespace {

spec::VelkError prompt_envelope_error(std::string message, Json details = Json()) {
  return spec::VelkError(spec::VelkErrorKind::Validation, std::move(message), std::move(details));
}

std::variant<spec::AuthoredPrompt, spec::VelkError> prompt_check_outcome(const spec::PromptSpec& prompt) {
  try {
    return spec::prompt_to_checked_authored(prompt);
  } catch (const spec::VelkError& error) {
    return error;
  }
}

}  // namespace

Card build_prompt_card_envelope(const PromptCard& card) {
  spec::PromptSpec checked = spec::prompt_to_checked_spec(card.prompt);
  return holder_envelope(spec::CardKind::Prompt, card, spec::CardSpec(std::move(checked)));
}

CheckedPrompt::CheckedPrompt(const spec::PromptSpec& prompt) : outcome_(prompt_check_outcome(prompt)) {
  const auto* authored = std::get_if<spec::AuthoredPrompt>(&outcome_);
  if (authored == nullptr) return;
  try {
    authored_text_ = record::write_text(*authored);
  } catch (const json::ValueTooDeepError&) {
    // Written within an envelope it is deeper still: the step-by-step write
    // refuses it there, in the envelope's order of errors.
    return;
  }
  authored_levels_ = record::json_text_levels(authored_text_);
}

const spec::AuthoredPrompt& CheckedPrompt::authored() const {
  if (const auto* error = std::get_if<spec::VelkError>(&outcome_)) throw *error;
  return std::get<spec::AuthoredPrompt>(outcome_);
}

void CheckedPrompt::write_authored(record::Sink& sink) const {
  const spec::AuthoredPrompt& written = authored();
  if (!authored_text_.empty() && sink.raw_json_value(authored_text_, authored_levels_)) return;
  record::Codec<spec::AuthoredPrompt>::write(sink, written);
}

CheckedPromptIdentity::CheckedPromptIdentity(const HolderIdentity& identity) : outcome_(std::exception_ptr()) {
  try {
    outcome_ = holder_card_ref(spec::CardKind::Prompt, identity);
  } catch (...) {
    outcome_ = std::current_exception();
  }
}

const spec::CardRef& CheckedPromptIdentity::ref() const {
  if (const auto* failure = std::get_if<std::exception_ptr>(&outcome_)) std::rethrow_exception(*failure);
  return std::get<spec::CardRef>(outcome_);
}

HolderEnvelopeWriter prompt_holder_envelope(const HolderIdentity& identity, const CheckedPromptIdentity& checked,
                                            const CheckedPrompt& prompt) {
  prompt.authored();  // the prompt's error comes before the identity's
  return HolderEnvelopeWriter(checked.ref(), identity, [&prompt](record::Sink& sink) { prompt.write_authored(sink); });
}

HolderEnvelopeWriter prompt_holder_envelope(const HolderIdentity& identity, const CheckedPrompt& prompt) {
  prompt.authored();  // the prompt's error comes before the identity's
  return HolderEnvelopeWriter(spec::CardKind::Prompt, identity,
                              [&prompt](record::Sink& sink) { prompt.write_authored(sink); });
}

PromptCard prompt_card_from_envelope(Card card) {
  if (card.api_version != kApiVersion || card.kind != spec::CardKind::Prompt) {
    Json details = Json::object();
    details["apiVersion"] = card.api_version;
    details["kind"] = std::string(spec::card_kind_name(card.kind));
    throw prompt_envelope_error("PromptCard JSON must use apiVersion velk/v1 and kind Prompt", std::move(details));
  }
  spec::PromptSpec* prompt = card.spec.get_if<spec::PromptSpec>();
  if (prompt == nullptr) {
    throw prompt_envelope_error("PromptCard JSON spec must be a Prompt spec",
                                Json{{"kind", std::string(spec::card_kind_name(card.kind))}});
  }
  Metadata& metadata = card.metadata;
  if (!metadata.space) throw prompt_envelope_error("PromptCard envelope missing space in metadata");
  if (!metadata.uid) throw prompt_envelope_error("PromptCard envelope missing uid in metadata");
  if (!metadata.version || metadata.version->kind != VersionPin::Kind::Pin) {
    throw prompt_envelope_error("PromptCard envelope missing resolved version pin");
  }
  return PromptCard{holder_identity_from_envelope(metadata), std::move(*prompt)};
}

std::string prompt_card_envelope_json(const PromptCard& card) {
  const CheckedPrompt prompt(card.prompt);
  return write_card_envelope_json(prompt_holder_envelope(card, prompt));
}

void save_prompt_card_file(const PromptCard& card, const std::filesystem::path& path) {
  const CheckedPrompt prompt(card.prompt);
  write_prompt_card_file(prompt_holder_envelope(card, prompt), path);
}

}  // namespace velk::cards
