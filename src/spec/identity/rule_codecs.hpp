#pragma once

#include <string>
#include <string_view>

#include "base/record/sink.hpp"
#include "base/record/source.hpp"
#include "base/record/value_codecs.hpp"
#include "spec/identity/artifact_path.hpp"
#include "spec/identity/gateway_fields.hpp"

namespace velk::spec {

// A text member checked by `Rule` right after its string is read: the
// value stored is what the rule returns, and the rule's `Failure` becomes a
// read error at the end of the string whose message is the failure's text
// form. Name it in a member declaration:
// required<&Upload::path, ArtifactPathCodec>("path").
template <std::string (*Rule)(std::string_view), class Failure>
struct RuleCodec {
  static std::string read(record::Source& source) {
    const std::string text = record::read_text(source);
    try {
      return Rule(text);
    } catch (const Failure& failure) {
      source.fail_here(failure.what());
    }
  }
  static void write(record::Sink& sink, const std::string& value) { sink.string(value); }
};

using ArtifactPathCodec = RuleCodec<check_artifact_path, ArtifactPathError>;
using SourceReferenceCodec = RuleCodec<parse_source_reference, GatewayFieldError>;
using AuthHeaderNameCodec = RuleCodec<validate_auth_header_name, GatewayFieldError>;
using NonNegativeDecimalCodec = RuleCodec<parse_non_negative_decimal, GatewayFieldError>;
using VertexProjectLocationCodec = RuleCodec<validate_vertex_project_location, GatewayFieldError>;

}  // namespace velk::spec
