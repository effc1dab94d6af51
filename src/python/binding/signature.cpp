#include "python/binding/signature.hpp"

namespace velk::python {
namespace {

void append_parameter(std::string& out, const Parameter& parameter) {
  out.append(parameter.name);
  if (!parameter.required()) {
    out += '=';
    out.append(parameter.default_text);
  }
}

}  // namespace

std::string text_signature(const Signature& signature, std::string_view display_name, Receiver receiver) {
  std::string out(display_name);
  out += '(';
  bool first = true;
  auto separate = [&] {
    if (!first) out += ", ";
    first = false;
  };
  if (receiver == Receiver::instance) {
    separate();
    out += "$self";
  } else if (receiver == Receiver::type) {
    separate();
    out += "$cls";
  }
  for (std::size_t i = 0; i < signature.positional_count; ++i) {
    separate();
    append_parameter(out, signature.positional[i]);
    if (i + 1 == signature.positional_only) out += ", /";
  }
  if (signature.accepts_var_args()) {
    separate();
    out += '*';
    out.append(signature.var_args);
  } else if (signature.keyword_only_count > 0) {
    separate();
    out += '*';
  }
  for (std::size_t i = 0; i < signature.keyword_only_count; ++i) {
    separate();
    append_parameter(out, signature.keyword_only[i]);
  }
  if (signature.accepts_var_kwargs()) {
    separate();
    out += "**";
    out.append(signature.var_kwargs);
  }
  out += ')';
  return out;
}

std::string docstring(const std::string& text_signature, std::string_view description) {
  std::string doc = text_signature;
  doc += "\n--\n\n";
  doc.append(description);
  return doc;
}

}  // namespace velk::python
