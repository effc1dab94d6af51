#pragma once

// A provider response read from JSON text.

#include <string_view>

#include "drune/envelope/provider_response.hpp"

namespace velk::drune {

// The response read_provider_response gives for the value of `text`, or the
// failure json::parse_json_text gives for it. The dialect is guessed from
// the first member name of the outermost object that only one dialect's
// record has; the text is then read straight into that record, in one pass,
// and the response kept when every dialect tried before it certainly
// refuses the text (a required member is missing, or a member it does not
// have is refused). Any other text is parsed and recognised as a value.
ProviderResponse read_provider_response_text(std::string_view text);

}  // namespace velk::drune
