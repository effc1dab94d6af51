#include "drune/envelope/provider_response_text.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/failure/read_error.hpp"
#include "base/json/json_lexer.hpp"
#include "base/json/json_reader.hpp"
#include "base/record/record.hpp"

namespace velk::drune {
namespace {

using Forms = ProviderResponse::variant;
// The typed forms come first, in the order read_provider_response tries
// them; the raw text is last.
constexpr std::size_t kTypedForms = std::variant_size_v<Forms> - 1;

template <std::size_t I>
using TypedForm = std::variant_alternative_t<I, Forms>;

const std::array<const record::RecordSpec*, kTypedForms>& typed_form_specs() {
  static const auto specs = []<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<const record::RecordSpec*, kTypedForms>{&describe(record::Tag<TypedForm<I>>{})...};
  }
  (std::make_index_sequence<kTypedForms>{});
  return specs;
}

bool answers_to_any(const record::MemberSpec& member, const std::vector<std::string>& names) {
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    return name == member.name || std::find(member.aliases.begin(), member.aliases.end(), name) != member.aliases.end();
  });
}

// Whether the record refuses every object with members of these names,
// whatever their values: a required member is missing, or a member the
// record does not have is refused.
bool refuses_members_named(const record::RecordSpec& spec, const std::vector<std::string>& names) {
  for (const auto& member : spec.members) {
    if (member.presence == record::Presence::Required && !answers_to_any(member, names)) return true;
  }
  if (spec.unknown != record::Unknown::Refuse || spec.has_pool) return false;
  return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
    return std::find(spec.own_names.begin(), spec.own_names.end(), name) == spec.own_names.end();
  });
}

// The typed form whose record, alone of them all, has a member of this name.
std::optional<std::size_t> sole_form_naming(std::string_view name) {
  std::optional<std::size_t> found;
  for (std::size_t form = 0; form < kTypedForms; ++form) {
    const auto& names = typed_form_specs()[form]->own_names;
    if (std::find(names.begin(), names.end(), name) == names.end()) continue;
    if (found) return std::nullopt;
    found = form;
  }
  return found;
}

// The form named by the first member of the outermost object that one form
// alone has; nothing for other values, or text that fails before such a
// member.
std::optional<std::size_t> guessed_form(std::string_view text) {
  json::Lexer lexer(text);
  if (lexer.skip_whitespace() != '{') return std::nullopt;
  lexer.enter_container();
  lexer.consume();
  try {
    for (bool first = true; lexer.next_key(first); first = false) {
      if (const auto form = sole_form_naming(lexer.parse_string())) return form;
      lexer.parse_colon();
      lexer.skip_value();
    }
  } catch (const ReadError&) {
    // The value reader reports the fault.
  }
  return std::nullopt;
}

// The text read as typed form I, when it reads and every form before I
// certainly refuses it. Values the record skips are read in full, so text
// read here is text the value reader takes too.
template <std::size_t I>
std::optional<ProviderResponse> read_typed_form(std::string_view text) {
  record::TextSource source(text, record::kJsonFlavour);
  source.check_skipped_values();
  source.keep_outer_names();
  try {
    auto reply = record::Codec<TypedForm<I>>::read(source);
    source.finish();
    for (std::size_t earlier = 0; earlier < I; ++earlier) {
      if (!refuses_members_named(*typed_form_specs()[earlier], source.outer_names())) return std::nullopt;
    }
    return ProviderResponse(std::in_place_index<I>, std::move(reply));
  } catch (const ReadError&) {
    return std::nullopt;
  }
}

using TypedFormReader = std::optional<ProviderResponse> (*)(std::string_view);

constexpr auto kTypedFormReaders = []<std::size_t... I>(std::index_sequence<I...>) {
  return std::array<TypedFormReader, kTypedForms>{&read_typed_form<I>...};
}
(std::make_index_sequence<kTypedForms>{});

}  // namespace

ProviderResponse read_provider_response_text(std::string_view text) {
  if (const auto form = guessed_form(text)) {
    if (auto read = kTypedFormReaders[*form](text)) return std::move(*read);
  }
  return read_provider_response(json::parse_json_text(text));
}

}  // namespace velk::drune
