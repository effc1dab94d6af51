#include "drune/openai/chat_content_part.hpp"

namespace velk::drune {

using namespace velk::record;

const RecordSpec& describe(Tag<OpenAiImageUrl>) {
  static const RecordSpec spec("OpenAiImageUrl", Unknown::Refuse, LeaveOff::Nothing,
                               {required<&OpenAiImageUrl::url>("url"), optional<&OpenAiImageUrl::detail>("detail")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiInputAudio>) {
  static const RecordSpec spec(
      "OpenAiInputAudio", Unknown::Refuse,
      {required<&OpenAiInputAudio::data>("data"), required<&OpenAiInputAudio::format>("format")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiFilePart>) {
  static const RecordSpec spec(
      "OpenAiFilePart", Unknown::Refuse, LeaveOff::Nothing,
      {optional<&OpenAiFilePart::file_id>("file_id"), optional<&OpenAiFilePart::file_data>("file_data"),
       optional<&OpenAiFilePart::filename>("filename")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiTextPart>) {
  static const RecordSpec spec("OpenAiTextPart", Unknown::Refuse, {required<&OpenAiTextPart::text>("text")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiImageUrlPart>) {
  static const RecordSpec spec("OpenAiImageUrlPart", Unknown::Refuse,
                               {required<&OpenAiImageUrlPart::image_url>("image_url")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiInputAudioPart>) {
  static const RecordSpec spec("OpenAiInputAudioPart", Unknown::Refuse,
                               {required<&OpenAiInputAudioPart::input_audio>("input_audio")});
  return spec;
}

const RecordSpec& describe(Tag<OpenAiFileContentPart>) {
  static const RecordSpec spec("OpenAiFileContentPart", Unknown::Refuse,
                               {required<&OpenAiFileContentPart::file>("file")});
  return spec;
}

const UnionSpec& describe(Tag<OpenAiContentPart>) {
  static const UnionSpec spec = UnionDecl<OpenAiContentPart>::internally_tagged("OpenAiContentPart", "type")
                                    .struct_variant<OpenAiTextPart>("text", "Text")
                                    .struct_variant<OpenAiImageUrlPart>("image_url", "ImageUrl")
                                    .struct_variant<OpenAiInputAudioPart>("input_audio", "InputAudio")
                                    .struct_variant<OpenAiFileContentPart>("file", "File");
  return spec;
}

}  // namespace velk::drune
