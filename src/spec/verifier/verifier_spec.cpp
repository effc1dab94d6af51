#include "spec/verifier/verifier_spec.hpp"

#include "spec/verifier/reading.hpp"

namespace velk::spec {

using namespace velk::record;

namespace {

constexpr std::string_view kImplementationExpected = "adjacently tagged enum VerifierImplementation";

const EnumSpec& implementation_kinds() {
  static const EnumSpec spec("VerifierImplementation", {"drift", "eval", "task"});
  return spec;
}

VerifierImplementation read_body(Source& source, std::size_t kind) {
  switch (kind) {
    case 0: return Codec<DriftSpec>::read(source);
    case 1: return Codec<EvalSpec>::read(source);
    default: return VerifierTaskCodec::read(source);
  }
}

// The kind in the array form: a name only.
std::size_t read_kind_identifier(Source& source) {
  const auto& names = implementation_kinds().as_union.tags;
  if (source.peek() != Kind::String) source.fail_invalid_type("variant identifier");
  const std::string name = source.take_string();
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  source.fail_here(unknown_variant(name, names));
}

VerifierImplementation read_object_form(Source& source) {
  std::optional<VerifierImplementation> result;
  source.enter_object();
  within(source, Container::Object, [&] {
    std::optional<std::size_t> kind;
    std::optional<Content> held;
    bool body_seen = false;
    while (auto key = source.next_key()) {
      if (*key == "kind") {
        if (kind) throw ReadError(duplicate_field("kind"));
        kind = read_enum(source, implementation_kinds());
        if (held) {
          BufferedSource buffered(*held, Form::Buffered, source.flavour());
          result = read_body(buffered, *kind);
        }
      } else if (*key == "spec") {
        if (body_seen) throw ReadError(duplicate_field("spec"));
        body_seen = true;
        if (kind) {
          result = read_body(source, *kind);
        } else {
          held = source.take_content();
        }
      } else {
        throw ReadError(invalid_value(found_string(*key), "\"kind\" or \"spec\""));
      }
    }
    if (!kind) throw ReadError(missing_field("kind"));
    if (!body_seen) throw ReadError(missing_field("spec"));
    source.leave_object();
  });
  return std::move(*result);
}

VerifierImplementation read_array_form(Source& source) {
  std::optional<VerifierImplementation> result;
  source.enter_array();
  within(source, Container::Array, [&] {
    if (!source.next_element()) throw ReadError(invalid_length(0, kImplementationExpected));
    const auto kind = read_kind_identifier(source);
    if (!source.next_element()) throw ReadError(invalid_length(1, kImplementationExpected));
    result = read_body(source, kind);
    source.leave_array(2);
  });
  return std::move(*result);
}

}  // namespace

const UnionSpec& describe(Tag<VerifierTask>) {
  static const UnionSpec spec = UnionDecl<VerifierTask>::internally_tagged("VerifierTask", "kind")
                                    .variant<AssertionTask>("assertion")
                                    .variant<LlmJudgeTask>("llm_judge");
  return spec;
}

VerifierTask VerifierTaskCodec::read(Source& source) {
  VerifierTask task = Codec<VerifierTask>::read(source);
  const bool single_check = std::visit(
      [](const auto& record) { return record.depends_on.empty() && !record.condition.has_value(); }, task);
  if (!single_check) source.fail_here("a task Verifier runs one check; depends_on and condition do not apply");
  return task;
}

void VerifierTaskCodec::write(Sink& sink, const VerifierTask& task) { Codec<VerifierTask>::write(sink, task); }

VerifierImplementation VerifierImplementationCodec::read(Source& source) {
  switch (source.peek()) {
    case Kind::Object: return read_object_form(source);
    case Kind::Array: return read_array_form(source);
    default: source.fail_invalid_type(kImplementationExpected);
  }
}

void VerifierImplementationCodec::write(Sink& sink, const VerifierImplementation& implementation) {
  sink.begin_object();
  sink.key("kind");
  sink.string(implementation_kinds().as_union.tags[implementation.index()]);
  sink.key("spec");
  std::visit(
      [&](const auto& body) {
        if constexpr (std::is_same_v<std::decay_t<decltype(body)>, VerifierTask>) {
          VerifierTaskCodec::write(sink, body);
        } else {
          Codec<std::decay_t<decltype(body)>>::write(sink, body);
        }
      },
      implementation);
  sink.end_object();
}

const RecordSpec& describe(Tag<VerifierSpec>) {
  static const RecordSpec spec(
      "VerifierSpec", Unknown::Refuse,
      {
          leave_off(optional<&VerifierSpec::description>("description")),
          required<&VerifierSpec::implementation, VerifierImplementationCodec>("implementation"),
      });
  return spec;
}

}  // namespace velk::spec
