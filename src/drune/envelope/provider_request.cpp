#include "drune/envelope/provider_request.hpp"

#include <utility>

#include "base/record/tree_source.hpp"

namespace velk::drune {
namespace {

using record::Kind;
using record::Source;

constexpr std::string_view kRawV1Label = "struct variant ProviderRequest::RawV1";

std::string provider_request_expectation() {
  std::string text;
  write_provider_request_expectation(text);
  return text;
}

const record::RecordSpec& raw_v1_spec() {
  using namespace record;
  static const RecordSpec spec = RecordSpec("RawV1", Unknown::Ignore,
                                            {
                                                required<&RawV1::provider>("provider"),
                                                required<&RawV1::body>("body"),
                                            })
                                     .without_positional_form();
  return spec;
}

// The kind names read like a name-valued enumeration: a string, or a
// one-member object whose value is null.
const record::EnumSpec& kind_spec() {
  static const record::EnumSpec spec("ProviderRequest",
                                     {kProviderRequestKindNames.begin(), kProviderRequestKindNames.end()});
  return spec;
}

// The raw request is a variant of the envelope and words its refusals as
// the envelope does; the dialect bodies are read in the wording of the
// records the envelope carries.
template <std::size_t I>
void read_body_of(Source& source, ProviderRequest& request) {
  using Body = std::variant_alternative_t<I, ProviderRequest::variant>;
  if constexpr (std::is_same_v<Body, RawV1>) {
    RawV1 raw;
    read_record(source, raw_v1_spec(), &raw, kRawV1Label);
    request.emplace<I>(std::move(raw));
  } else {
    const record::Flavour* carried = source.flavour().carried;
    record::FlavourScope wording(source, carried ? *carried : source.flavour());
    request.emplace<I>(record::Codec<Body>::read(source));
  }
}

template <std::size_t I>
void write_body_of(record::Sink& sink, const ProviderRequest& request) {
  using Body = std::variant_alternative_t<I, ProviderRequest::variant>;
  if constexpr (std::is_same_v<Body, RawV1>) {
    write_record(sink, raw_v1_spec(), &std::get<I>(request));
  } else {
    record::Codec<Body>::write(sink, std::get<I>(request));
  }
}

using BodyReader = void (*)(Source&, ProviderRequest&);
using BodyWriter = void (*)(record::Sink&, const ProviderRequest&);

template <std::size_t... I>
constexpr std::array<BodyReader, sizeof...(I)> body_readers(std::index_sequence<I...>) {
  return {&read_body_of<I>...};
}
template <std::size_t... I>
constexpr std::array<BodyWriter, sizeof...(I)> body_writers(std::index_sequence<I...>) {
  return {&write_body_of<I>...};
}

constexpr auto kKinds = std::make_index_sequence<kProviderRequestKindNames.size()>();
constexpr auto kBodyReaders = body_readers(kKinds);
constexpr auto kBodyWriters = body_writers(kKinds);

ProviderRequest read_body(Source& source, std::size_t kind) {
  ProviderRequest request;
  kBodyReaders[kind](source, request);
  return request;
}

std::size_t kind_position(std::string_view name) {
  for (std::size_t i = 0; i < kProviderRequestKindNames.size(); ++i) {
    if (kProviderRequestKindNames[i] == name) return i;
  }
  throw ReadError(record::unknown_variant(name, kProviderRequestKindNames));
}

ProviderRequest read_object_form(Source& source) {
  std::optional<ProviderRequest> request;
  source.enter_object();
  within(source, record::Container::Object, [&] {
    std::optional<std::size_t> kind;
    std::optional<record::Content> held_body;
    bool body_seen = false;
    while (auto key = source.next_key()) {
      if (*key == "provider") {
        if (kind) throw ReadError(record::duplicate_field("provider"));
        kind = read_enum(source, kind_spec());
        if (held_body) {
          record::BufferedSource buffered(*held_body, record::Form::Buffered, source.flavour());
          request = read_body(buffered, *kind);
        }
      } else if (*key == "body") {
        if (body_seen) throw ReadError(record::duplicate_field("body"));
        body_seen = true;
        if (kind) {
          request = read_body(source, *kind);
        } else {
          held_body = source.take_content();
        }
      } else {
        source.skip();
      }
    }
    if (!kind) throw ReadError(record::missing_field("provider"));
    if (!body_seen) throw ReadError(record::missing_field("body"));
    source.leave_object();
  });
  return std::move(*request);
}

ProviderRequest read_array_form(Source& source) {
  std::optional<ProviderRequest> request;
  source.enter_array();
  within(source, record::Container::Array, [&] {
    if (!source.next_element()) throw ReadError(record::invalid_length(0, provider_request_expectation()));
    if (source.peek() != Kind::String) source.fail_invalid_type("variant identifier");
    const std::size_t kind = kind_position(source.take_string());
    if (!source.next_element()) throw ReadError(record::invalid_length(1, provider_request_expectation()));
    request = read_body(source, kind);
    source.leave_array(2);
  });
  return std::move(*request);
}

}  // namespace

ProviderRequest::ProviderRequest() noexcept(std::is_nothrow_default_constructible_v<variant>) = default;
ProviderRequest::ProviderRequest(const ProviderRequest& other) = default;
ProviderRequest::ProviderRequest(ProviderRequest&& other) noexcept(std::is_nothrow_move_constructible_v<variant>) =
    default;
ProviderRequest& ProviderRequest::operator=(const ProviderRequest& other) = default;
ProviderRequest& ProviderRequest::operator=(ProviderRequest&& other) noexcept(
    std::is_nothrow_move_assignable_v<variant>) = default;
ProviderRequest::~ProviderRequest() = default;
bool operator==(const ProviderRequest& left, const ProviderRequest& right) = default;

void write_provider_request_expectation(std::string& out) { out += "adjacently tagged enum ProviderRequest"; }

ProviderRequestKind provider_request_kind_from_str(std::string_view name) {
  return static_cast<ProviderRequestKind>(kind_position(name));
}

ProviderRequestKind provider_request_kind_from_json_value(std::string_view name, const std::optional<Json>& value) {
  const auto kind = provider_request_kind_from_str(name);
  if (value && !value->is_null()) {
    record::ParsedSource source(*value, record::Form::Parsed, record::kJsonFlavour);
    source.fail_invalid_type("unit");
  }
  return kind;
}

ProviderRequestKind read_provider_request_kind_value(const Json& provider) {
  record::ParsedSource source(provider, record::Form::Parsed, record::kJsonFlavour);
  return static_cast<ProviderRequestKind>(read_enum(source, kind_spec()));
}

ProviderRequest read_provider_request_body_value(ProviderRequestKind kind, const Json& body) {
  record::ParsedSource source(body, record::Form::Parsed, record::kJsonFlavour);
  return read_body(source, static_cast<std::size_t>(kind));
}

ProviderRequest read_provider_request_body_buffered(ProviderRequestKind kind, const record::Content& body) {
  record::BufferedSource source(body, record::Form::Buffered, record::kJsonFlavour);
  return read_body(source, static_cast<std::size_t>(kind));
}

ProviderRequest ProviderRequestCodec::read(Source& source) {
  switch (source.peek()) {
    case Kind::Object: return read_object_form(source);
    case Kind::Array: return read_array_form(source);
    default: source.fail_invalid_type(provider_request_expectation());
  }
}

void ProviderRequestCodec::write(record::Sink& sink, const ProviderRequest& request) {
  sink.begin_object();
  sink.key("provider");
  sink.string(request.kind_name());
  sink.key("body");
  kBodyWriters[request.index()](sink, request);
  sink.end_object();
}

ProviderRequest provider_request_from_json_value(const Json& value) {
  return record::read_from_value<ProviderRequest>(value);
}

Json provider_request_to_json_value(const ProviderRequest& request) { return record::write_value(request); }

void write_provider_request_text(const ProviderRequest& request, std::string& out) {
  record::TextSink sink(out, record::TextSink::Layout::Compact);
  ProviderRequestCodec::write(sink, request);
}

}  // namespace velk::drune
