#include "cards/card_str.hpp"

#include <optional>

#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "cards/envelope_writer.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cards {
namespace {

template <typename Envelope>
std::string card_str_of(std::string_view class_name, const std::function<Envelope()>& build_envelope) {
  std::optional<Envelope> envelope;
  try {
    envelope.emplace(build_envelope());
  } catch (const spec::VelkError& error) {
    return std::string(class_name) + "(invalid=" + error.what() + ")";
  }
  try {
    return write_card_document_json(*envelope);
  } catch (const WriteError& error) {
    return std::string("failed to serialize JSON: ") + error.what();
  } catch (const json::ValueTooDeepError& error) {
    return std::string("failed to serialize JSON: ") + error.what();
  }
}

}  // namespace

std::string card_str_text(std::string_view class_name, const std::function<Card()>& build_envelope) {
  return card_str_of(class_name, build_envelope);
}

std::string card_str_text(std::string_view class_name, const std::function<HolderEnvelopeWriter()>& build_envelope) {
  return card_str_of(class_name, build_envelope);
}

}  // namespace velk::cards
