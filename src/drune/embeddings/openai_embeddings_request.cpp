#include "drune/embeddings/openai_embeddings_request.hpp"

namespace velk::drune {

const record::UnionSpec& describe(record::Tag<OpenAiEmbeddingsInput>) {
  using namespace record;
  static const UnionSpec spec = UnionDecl<OpenAiEmbeddingsInput>::untagged("OpenAiEmbeddingsInput")
                                    .variant<std::string>("SingleText")
                                    .variant<std::vector<std::string>>("Texts")
                                    .variant<std::vector<std::uint32_t>>("Tokens")
                                    .variant<std::vector<std::vector<std::uint32_t>>>("TokenLists");
  return spec;
}

const record::RecordSpec& describe(record::Tag<OpenAiEmbeddingsRequest>) {
  using namespace record;
  using R = OpenAiEmbeddingsRequest;
  static const RecordSpec spec("OpenAiEmbeddingsRequest", Unknown::Refuse, LeaveOff::DefaultedOnly,
                               {
                                   required<&R::model>("model"),
                                   required<&R::input>("input"),
                                   optional<&R::encoding_format>("encoding_format"),
                                   optional<&R::dimensions>("dimensions"),
                                   optional<&R::user>("user"),
                               });
  return spec;
}

}  // namespace velk::drune
