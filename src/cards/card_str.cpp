#include "cards/card_str.hpp"

#include "base/failure/write_error.hpp"
#include "base/json/value_depth.hpp"
#include "cards/envelope_writer.hpp"
#include "spec/error/velk_error.hpp"

namespace velk::cards {

std::string card_str_text(std::string_view class_name, const std::function<Card()>& build_envelope) {
  Card card;
  try {
    card = build_envelope();
  } catch (const spec::VelkError& error) {
    return std::string(class_name) + "(invalid=" + error.what() + ")";
  }
  try {
    return write_card_document_json(card);
  } catch (const WriteError& error) {
    return std::string("failed to serialize JSON: ") + error.what();
  } catch (const json::ValueTooDeepError& error) {
    return std::string("failed to serialize JSON: ") + error.what();
  }
}

}  // namespace velk::cards
