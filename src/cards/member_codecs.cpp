#include "cards/member_codecs.hpp"

#include "base/id/uuid.hpp"
#include "base/record/value_codecs.hpp"
#include "base/text/utf8.hpp"
#include "spec/common/metadata_rules.hpp"
#include "spec/identity/identifier_error.hpp"
#include "spec/identity/version_error.hpp"

namespace velk::cards {

namespace {

constexpr std::size_t kAnnotationValueLimit = 4096;

bool is_lowercase_hex_commit(std::string_view commit) {
  if (commit.size() < 7 || commit.size() > 40) return false;
  for (char c : commit) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

VersionPin VersionPinCodec::read(record::Source& source) {
  if (source.peek_for(record::Kind::String) != record::Kind::String) source.fail_invalid_type(kVersionPinExpected);
  const std::string text = source.take_string();
  try {
    return spec::parse_register_version(text);
  } catch (const spec::VersionError& error) {
    source.fail_here(error.what());
  }
}

std::string OriginCommitCodec::read(record::Source& source) {
  std::string commit = record::read_text(source);
  if (!is_lowercase_hex_commit(commit)) {
    source.fail_here("origin commit `" + commit + "` must be 7-40 lowercase hex characters");
  }
  return commit;
}

template <AnnotationLimit Limit>
AnnotationMap BasicAnnotationMapCodec<Limit>::read(record::Source& source) {
  if (source.peek_for(record::Kind::Object) != record::Kind::Object) source.fail_invalid_type("a map");
  AnnotationMap annotations;
  source.enter_object();
  record::within(source, record::Container::Object, [&] {
    while (auto key = source.next_key()) {
      if (!spec::is_valid_metadata_key(*key)) {
        source.fail_here(std::string(spec::metadata_rule_message(spec::MetadataRuleError::InvalidKey)));
      }
      std::string value = record::read_text(source);
      const std::size_t length = Limit == AnnotationLimit::Bytes ? value.size() : text::count_scalar_values(value);
      if (length > kAnnotationValueLimit) {
        source.fail_here(std::string(spec::metadata_rule_message(spec::MetadataRuleError::AnnotationValueTooLong)));
      }
      annotations.insert_or_assign(std::move(*key), std::move(value));
    }
    source.leave_object();
  });
  return annotations;
}

template <AnnotationLimit Limit>
void BasicAnnotationMapCodec<Limit>::write(record::Sink& sink, const AnnotationMap& annotations) {
  sink.begin_object();
  for (const auto& [key, value] : annotations) {
    sink.key(key);
    sink.string(value);
  }
  sink.end_object();
}

template struct BasicAnnotationMapCodec<AnnotationLimit::Bytes>;
template struct BasicAnnotationMapCodec<AnnotationLimit::Characters>;

std::string BindingIdCodec::read(record::Source& source) {
  if (source.peek_for(record::Kind::String) != record::Kind::String)
    source.fail_invalid_type("a formatted UUID string");
  const std::string text = source.take_string();
  id::Uuid uuid;
  try {
    uuid = id::Uuid::parse(text);
  } catch (const id::UuidParseError& error) {
    source.fail_here("UUID parsing failed: " + error.message());
  }
  if (uuid.version() != 7) {
    source.fail_here(std::string(spec::identifier_error_text(spec::IdentifierErrorKind::InvalidUuid7)));
  }
  return uuid.hyphenated();
}

}  // namespace velk::cards
