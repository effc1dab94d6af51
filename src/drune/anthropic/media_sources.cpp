#include "drune/anthropic/media_sources.hpp"

#include "drune/anthropic/content_blocks.hpp"

namespace velk::drune {

using namespace record;

const RecordSpec& describe(Tag<AnthropicBase64Source>) {
  static const RecordSpec spec("AnthropicBase64Source", Unknown::Refuse,
                               {
                                   required<&AnthropicBase64Source::media_type>("media_type"),
                                   required<&AnthropicBase64Source::data>("data"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicUrlSource>) {
  static const RecordSpec spec("AnthropicUrlSource", Unknown::Refuse, {required<&AnthropicUrlSource::url>("url")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicFileIdSource>) {
  static const RecordSpec spec("AnthropicFileIdSource", Unknown::Refuse,
                               {required<&AnthropicFileIdSource::file_id>("file_id")});
  return spec;
}

const RecordSpec& describe(Tag<AnthropicPlainTextSource>) {
  static const RecordSpec spec("AnthropicPlainTextSource", Unknown::Refuse,
                               {
                                   required<&AnthropicPlainTextSource::media_type>("media_type"),
                                   required<&AnthropicPlainTextSource::data>("data"),
                               });
  return spec;
}

const RecordSpec& describe(Tag<AnthropicContentSource>) {
  static const RecordSpec spec("AnthropicContentSource", Unknown::Refuse,
                               {required<&AnthropicContentSource::content>("content")});
  return spec;
}

const UnionSpec& describe(Tag<AnthropicImageSource>) {
  static const UnionSpec spec = UnionDecl<AnthropicImageSource>::internally_tagged("AnthropicImageSource", "type")
                                    .struct_variant<AnthropicBase64Source>("base64", "Base64")
                                    .struct_variant<AnthropicUrlSource>("url", "Url")
                                    .struct_variant<AnthropicFileIdSource>("file_id", "FileId");
  return spec;
}

const UnionSpec& describe(Tag<AnthropicDocumentSource>) {
  static const UnionSpec spec = UnionDecl<AnthropicDocumentSource>::internally_tagged("AnthropicDocumentSource", "type")
                                    .struct_variant<AnthropicBase64Source>("base64", "Base64")
                                    .struct_variant<AnthropicUrlSource>("url", "Url")
                                    .struct_variant<AnthropicFileIdSource>("file_id", "FileId")
                                    .struct_variant<AnthropicPlainTextSource>("text", "Text")
                                    .struct_variant<AnthropicContentSource>("content", "Content");
  return spec;
}

}  // namespace velk::drune
