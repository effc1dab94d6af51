#include "spec/prompt/portable_message.hpp"

namespace velk::spec {

using record::Enumeration;
using record::optional;
using record::RecordSpec;
using record::required;
using record::Tag;
using record::UnionDecl;
using record::UnionSpec;
using record::Unknown;

const Enumeration<PortableRole>& describe(Tag<PortableRole>) {
  static const Enumeration<PortableRole> spec("PortableRole",
                                              {{PortableRole::User, "user"}, {PortableRole::Assistant, "assistant"}});
  return spec;
}

const Enumeration<PromptFormat>& describe(Tag<PromptFormat>) {
  static const Enumeration<PromptFormat> spec("PromptFormat", {{PromptFormat::ChatCompletion, "chat_completion"},
                                                               {PromptFormat::Responses, "responses"},
                                                               {PromptFormat::Messages, "messages"},
                                                               {PromptFormat::GenerateContent, "generate_content"},
                                                               {PromptFormat::SystemOne, "system_one"}});
  return spec;
}

const RecordSpec& describe(Tag<UrlMedia>) {
  static const RecordSpec spec("UrlMedia", Unknown::Ignore,
                               {required<&UrlMedia::url>("url"), optional<&UrlMedia::mime_type>("mime_type")});
  return spec;
}

const RecordSpec& describe(Tag<Base64Media>) {
  static const RecordSpec spec("Base64Media", Unknown::Ignore,
                               {required<&Base64Media::mime_type>("mime_type"), required<&Base64Media::data>("data")});
  return spec;
}

const RecordSpec& describe(Tag<FileMedia>) {
  static const RecordSpec spec("FileMedia", Unknown::Ignore,
                               {required<&FileMedia::uri>("uri"), optional<&FileMedia::mime_type>("mime_type")});
  return spec;
}

const UnionSpec& describe(Tag<MediaSource>) {
  static const UnionSpec spec = UnionDecl<MediaSource>::internally_tagged("MediaSource", "type")
                                    .struct_variant<UrlMedia>("url", "Url")
                                    .struct_variant<Base64Media>("base64", "Base64")
                                    .struct_variant<FileMedia>("file", "File");
  return spec;
}

const UnionSpec& describe(Tag<BlockSource>) {
  static const UnionSpec spec =
      UnionDecl<BlockSource>::untagged("BlockSource").variant<std::string>("Placeholder").variant<MediaSource>("Media");
  return spec;
}

const RecordSpec& describe(Tag<TextBlock>) {
  static const RecordSpec spec("TextBlock", Unknown::Refuse, {required<&TextBlock::text>("text")});
  return spec;
}

const RecordSpec& describe(Tag<ImageBlock>) {
  static const RecordSpec spec("ImageBlock", Unknown::Refuse, {required<&ImageBlock::source>("source")});
  return spec;
}

const RecordSpec& describe(Tag<DocumentBlock>) {
  static const RecordSpec spec("DocumentBlock", Unknown::Refuse, {required<&DocumentBlock::source>("source")});
  return spec;
}

const UnionSpec& describe(Tag<ContentBlock>) {
  static const UnionSpec spec = UnionDecl<ContentBlock>::internally_tagged("ContentBlock", "type")
                                    .struct_variant<TextBlock>("text", "Text")
                                    .struct_variant<ImageBlock>("image", "Image")
                                    .struct_variant<DocumentBlock>("document", "Document");
  return spec;
}

const UnionSpec& describe(Tag<PortableContent>) {
  static const UnionSpec spec = UnionDecl<PortableContent>::untagged("PortableContent")
                                    .variant<std::string>("Text")
                                    .variant<std::vector<ContentBlock>>("Blocks");
  return spec;
}

const RecordSpec& describe(Tag<PortableMessage>) {
  static const RecordSpec spec(
      "PortableMessage", Unknown::Refuse,
      {required<&PortableMessage::role>("role"), required<&PortableMessage::content>("content")});
  return spec;
}

}  // namespace velk::spec
