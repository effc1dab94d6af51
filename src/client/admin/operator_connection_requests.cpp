#include "client/admin/operator_connection_requests.hpp"

#include <openssl/crypto.h>

#include <array>
#include <optional>

#include "base/failure/read_error.hpp"
#include "base/json/json_lexer.hpp"
#include "base/record/messages.hpp"
#include "base/record/yaml_source.hpp"
#include "base/yaml/document_stream.hpp"
#include "spec/identity/identifier_codecs.hpp"
#include "spec/identity/rule_codecs.hpp"
#include "spec/identity/url_rules.hpp"

namespace velk::client {
namespace {

using OriginCodec = spec::RuleCodec<spec::parse_origin_text, spec::OriginError>;

// Overwrites the texts of a node and of everything it holds with zeros.
void wipe_node_texts(yaml::Node& node) noexcept {
  OPENSSL_cleanse(node.text.data(), node.text.size());
  for (yaml::Node& item : node.items) wipe_node_texts(item);
  for (yaml::MappingEntry& entry : node.entries) {
    wipe_node_texts(entry.key);
    wipe_node_texts(entry.value);
  }
}

// The document's copy of the request's secrets is zeroed however the read
// ends.
class DocumentWipe {
 public:
  explicit DocumentWipe(yaml::Document& document) : document_(document) {}
  ~DocumentWipe() { wipe_node_texts(document_.root); }
  DocumentWipe(const DocumentWipe&) = delete;
  DocumentWipe& operator=(const DocumentWipe&) = delete;

 private:
  yaml::Document& document_;
};

// T from a text that holds exactly one YAML document: no document fails as
// the end of input, a second one once the first has been read.
template <typename T>
T read_single_document(std::string_view text) {
  yaml::DocumentStream stream(text);
  yaml::Document document = *stream.next();
  const DocumentWipe wipe(document);
  if (document.from_empty_stream) throw ReadError(std::string(json::syntax::kEofWhileParsingValue));
  T value = record::read_from_yaml<T>(document, record::YamlScalars::TypedFirst);
  if (std::optional<yaml::Document> next = stream.next()) {
    wipe_node_texts(next->root);
    throw ReadError(std::string(yaml::kMoreThanOneDocument));
  }
  return value;
}

// The `provider` tag, as the position of its variant. In a body text every
// scalar is taken as its text as written, so an unquoted 5 or true is an
// unknown provider; elsewhere only a string names one.
std::size_t read_provider_tag(record::Source& source) {
  static constexpr std::array<std::string_view, 3> kProviders = {"slack", "pager_duty", "http"};
  const record::Kind kind = source.form() == record::Form::Yaml ? source.peek() : source.peek_for(record::Kind::String);
  const bool names_text = source.form() == record::Form::Yaml
                              ? kind != record::Kind::Array && kind != record::Kind::Object
                              : kind == record::Kind::String;
  if (!names_text) source.fail_invalid_type("variant identifier");
  const std::string text = source.take_string();
  for (std::size_t index = 0; index < kProviders.size(); ++index) {
    if (kProviders[index] == text) return index;
  }
  source.fail_here(record::unknown_variant(text, kProviders));
}

}  // namespace

const record::RecordSpec& describe(record::Tag<SlackConnectionCreate>) {
  using namespace record;
  static const RecordSpec spec("SlackConnectionCreate", Unknown::Refuse,
                               {
                                   required<&SlackConnectionCreate::name, spec::IdentifierTextCodec>("name"),
                                   required<&SlackConnectionCreate::workspace_id>("workspace_id"),
                                   required<&SlackConnectionCreate::bot_token>("bot_token"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<PagerDutyConnectionCreate>) {
  using namespace record;
  static const RecordSpec spec("PagerDutyConnectionCreate", Unknown::Refuse,
                               {
                                   required<&PagerDutyConnectionCreate::name, spec::IdentifierTextCodec>("name"),
                                   required<&PagerDutyConnectionCreate::integration_key>("integration_key"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<HttpConnectionCreate>) {
  using namespace record;
  static const RecordSpec spec("HttpConnectionCreate", Unknown::Refuse,
                               {
                                   required<&HttpConnectionCreate::name, spec::IdentifierTextCodec>("name"),
                                   required<&HttpConnectionCreate::origin, OriginCodec>("origin"),
                                   required<&HttpConnectionCreate::auth>("auth"),
                               });
  return spec;
}

const record::UnionSpec& describe(record::Tag<CreateOperatorConnectionRequest>) {
  using namespace record;
  static const UnionSpec spec =
      UnionDecl<CreateOperatorConnectionRequest>::internally_tagged("CreateOperatorConnectionRequest", "provider")
          .tag_read_by(&read_provider_tag)
          .struct_variant<SlackConnectionCreate>("slack", "Slack")
          .struct_variant<PagerDutyConnectionCreate>("pager_duty", "PagerDuty")
          .struct_variant<HttpConnectionCreate>("http", "Http");
  return spec;
}

const record::RecordSpec& describe(record::Tag<SlackConnectionUpdate>) {
  using namespace record;
  static const RecordSpec spec("SlackConnectionUpdate", Unknown::Refuse,
                               {
                                   optional<&SlackConnectionUpdate::workspace_id>("workspace_id"),
                                   optional<&SlackConnectionUpdate::bot_token>("bot_token"),
                                   optional<&SlackConnectionUpdate::status>("status"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<PagerDutyConnectionUpdate>) {
  using namespace record;
  static const RecordSpec spec("PagerDutyConnectionUpdate", Unknown::Refuse,
                               {
                                   optional<&PagerDutyConnectionUpdate::integration_key>("integration_key"),
                                   optional<&PagerDutyConnectionUpdate::status>("status"),
                               });
  return spec;
}

const record::RecordSpec& describe(record::Tag<HttpConnectionUpdate>) {
  using namespace record;
  static const RecordSpec spec("HttpConnectionUpdate", Unknown::Refuse,
                               {
                                   optional<&HttpConnectionUpdate::origin, OptionalCodec<OriginCodec>>("origin"),
                                   optional<&HttpConnectionUpdate::auth>("auth"),
                                   optional<&HttpConnectionUpdate::status>("status"),
                               });
  return spec;
}

const record::UnionSpec& describe(record::Tag<UpdateOperatorConnectionRequest>) {
  using namespace record;
  static const UnionSpec spec =
      UnionDecl<UpdateOperatorConnectionRequest>::internally_tagged("UpdateOperatorConnectionRequest", "provider")
          .tag_read_by(&read_provider_tag)
          .struct_variant<SlackConnectionUpdate>("slack", "Slack")
          .struct_variant<PagerDutyConnectionUpdate>("pager_duty", "PagerDuty")
          .struct_variant<HttpConnectionUpdate>("http", "Http");
  return spec;
}

CreateOperatorConnectionRequest read_create_operator_connection_text(std::string_view text) {
  return read_single_document<CreateOperatorConnectionRequest>(text);
}

UpdateOperatorConnectionRequest read_update_operator_connection_text(std::string_view text) {
  return read_single_document<UpdateOperatorConnectionRequest>(text);
}

CreateOperatorConnectionRequest read_create_operator_connection_value(const Json& value) {
  return record::read_from_value<CreateOperatorConnectionRequest>(value);
}

UpdateOperatorConnectionRequest read_update_operator_connection_value(const Json& value) {
  return record::read_from_value<UpdateOperatorConnectionRequest>(value);
}

}  // namespace velk::client
