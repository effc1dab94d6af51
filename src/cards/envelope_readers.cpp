#include "cards/envelope_readers.hpp"

#include <string>
#include <utility>

#include "base/failure/read_error.hpp"
#include "base/record/record.hpp"
#include "cards/json_input_error.hpp"
#include "cards/single_yaml_document.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cards {

namespace {

Card read_json_text(std::string_view text) {
  record::TextSource source(text, record::kJsonFlavour);
  Card card = finish_card_envelope(record::Codec<CardHelper>::read(source));
  source.finish();
  return card;
}

}  // namespace

Card finish_card_envelope(CardHelper helper) {
  if (helper.api_version != kApiVersion) {
    throw ReadError("expected apiVersion velk/v1, got " + helper.api_version);
  }
  spec::CardSpec card_spec = spec::deserialize_card_spec(helper.kind, std::move(helper.spec));
  return Card{
      .api_version = std::move(helper.api_version),
      .kind = helper.kind,
      .metadata = std::move(helper.metadata),
      .spec = std::move(card_spec),
      .relationships = std::move(helper.relationships),
      .status = std::move(helper.status),
  };
}

Card read_card_envelope_json(std::string_view text) {
  try {
    return read_json_text(text);
  } catch (const ReadError& error) {
    throw json_input_validation_error(error);
  }
}

Card read_verifier_card_json(std::string_view text) { return read_json_text(text); }

Card read_card_envelope_value(Json value) { return finish_card_envelope(record::read_from_value<CardHelper>(value)); }

// Text members are read as written; an empty document reads as an envelope
// without members.
Card read_card_envelope_yaml(std::string_view text) {
  return finish_card_envelope(read_single_yaml_document<CardHelper>(text, record::YamlScalars::AsWritten));
}

}  // namespace velk::cards
