#pragma once

// A request with its text placeholders replaced, made by writing it as JSON
// text with the strings rewritten on the way and reading that text back:
// the bound request passes the same readers as any other, without a JSON
// value being built and walked in between.

#include <optional>

#include "drune/envelope/provider_request.hpp"
#include "spec/prompt/placeholder_substitution.hpp"

namespace velk::spec {

// Which strings the text may hold.
enum class SubstitutedStrings {
  Any,
  // No string empty or holding `${media:`: the request is one that media
  // isolation leaves as it is.
  WithoutMediaOrEmpty,
};

// The request whose strings (member names excepted) are rewritten by
// `substitution`, read back from its JSON text. It is the request that the
// JSON value form reads back, written, rewritten and read in the same way.
// None where the text form cannot stand for the value form or `strings`
// refuses a string: a member name written twice in one object (a value
// keeps only the last), a failure while writing or reading (the value form
// reports it in its own words), an empty or media string when refused.
std::optional<drune::ProviderRequest> substitute_through_text(const drune::ProviderRequest& request,
                                                              const PlaceholderSubstitution& substitution,
                                                              SubstitutedStrings strings);

}  // namespace velk::spec
