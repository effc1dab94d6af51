#include "drune/anthropic/citations.hpp"

namespace velk::drune {

using namespace record;

// No member of a citation may be left off in positional form.

const RecordSpec& describe(Tag<AnthropicCharLocation>) {
  using C = AnthropicCharLocation;
  static const RecordSpec spec("AnthropicCharLocation", Unknown::Ignore, LeaveOff::Nothing,
                               {
                                   required<&C::cited_text>("cited_text"),
                                   required<&C::document_index>("document_index"),
                                   written_as_null(optional<&C::document_title>("document_title")),
                                   required<&C::start_char_index>("start_char_index"),
                                   required<&C::end_char_index>("end_char_index"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicPageLocation>) {
  using C = AnthropicPageLocation;
  static const RecordSpec spec("AnthropicPageLocation", Unknown::Ignore, LeaveOff::Nothing,
                               {
                                   required<&C::cited_text>("cited_text"),
                                   required<&C::document_index>("document_index"),
                                   written_as_null(optional<&C::document_title>("document_title")),
                                   required<&C::start_page_number>("start_page_number"),
                                   required<&C::end_page_number>("end_page_number"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicContentBlockLocation>) {
  using C = AnthropicContentBlockLocation;
  static const RecordSpec spec("AnthropicContentBlockLocation", Unknown::Ignore, LeaveOff::Nothing,
                               {
                                   required<&C::cited_text>("cited_text"),
                                   required<&C::document_index>("document_index"),
                                   written_as_null(optional<&C::document_title>("document_title")),
                                   required<&C::start_block_index>("start_block_index"),
                                   required<&C::end_block_index>("end_block_index"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicWebSearchResultLocation>) {
  using C = AnthropicWebSearchResultLocation;
  static const RecordSpec spec("AnthropicWebSearchResultLocation", Unknown::Ignore, LeaveOff::Nothing,
                               {
                                   required<&C::cited_text>("cited_text"),
                                   written_as_null(optional<&C::title>("title")),
                                   required<&C::url>("url"),
                                   written_as_null(optional<&C::encrypted_index>("encrypted_index")),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicSearchResultLocation>) {
  using C = AnthropicSearchResultLocation;
  static const RecordSpec spec("AnthropicSearchResultLocation", Unknown::Ignore, LeaveOff::Nothing,
                               {
                                   required<&C::cited_text>("cited_text"),
                                   required<&C::source>("source"),
                                   written_as_null(optional<&C::title>("title")),
                                   required<&C::start_block_index>("start_block_index"),
                                   required<&C::end_block_index>("end_block_index"),
                                   required<&C::search_result_index>("search_result_index"),
                               });
  return spec;
}

const UnionSpec& describe(Tag<AnthropicCitationV1>) {
  static const UnionSpec spec =
      UnionDecl<AnthropicCitationV1>::internally_tagged("AnthropicCitationV1", "type")
          .struct_variant<AnthropicCharLocation>("char_location", "CharLocation")
          .struct_variant<AnthropicPageLocation>("page_location", "PageLocation")
          .struct_variant<AnthropicContentBlockLocation>("content_block_location", "ContentBlockLocation")
          .struct_variant<AnthropicWebSearchResultLocation>("web_search_result_location", "WebSearchResultLocation")
          .struct_variant<AnthropicSearchResultLocation>("search_result_location", "SearchResultLocation");
  return spec;
}

const RecordSpec& describe(Tag<AnthropicCitationToggle>) {
  static const RecordSpec spec("AnthropicCitationToggle", Unknown::Refuse,
                               {required<&AnthropicCitationToggle::enabled>("enabled")});
  return spec;
}

}  // namespace velk::drune
