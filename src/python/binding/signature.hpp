#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace velk::python {

// Per kind (positional, keyword-only); the Agent constructor has 21 keyword-only
// parameters.
inline constexpr std::size_t kMaxParameters = 24;

struct Parameter {
  std::string_view name;
  // The default as a Python literal (None, True, False, a number, a quoted
  // text or ...); empty for a required parameter.
  std::string_view default_text;
  // The Python type written after the name ("row: JsonObject"), for the
  // stubs only; empty when the signature gives none.
  std::string_view annotation;

  constexpr bool required() const { return default_text.empty(); }
};

// The parameter description of one function, method or constructor, read at
// compile time from its text signature: "add(amount, times=1, /, *, label=None)".
// The receiver ($self) is not written; the kind of entry adds it. A parameter
// may name its Python type after a colon and the list the result's after
// "->" ("insert(row: JsonObject, card_uid=None) -> None"): the stubs show
// them, the runtime text signature leaves them out.
struct Signature {
  std::string_view function;
  std::array<Parameter, kMaxParameters> positional{};
  std::size_t positional_count = 0;
  std::size_t required_positional = 0;  // the leading positional parameters without default
  std::size_t positional_only = 0;      // the leading parameters before "/"
  std::array<Parameter, kMaxParameters> keyword_only{};
  std::size_t keyword_only_count = 0;
  std::string_view var_args;    // the name after "*", empty when not accepted
  std::string_view var_kwargs;  // the name after "**", empty when not accepted
  std::string_view var_args_annotation;
  std::string_view var_kwargs_annotation;
  std::string_view result_annotation;  // the type after "->", empty when not written

  // Named parameters: the positional ones, then the keyword-only ones.
  constexpr std::size_t named_count() const { return positional_count + keyword_only_count; }
  constexpr const Parameter& named(std::size_t index) const {
    return index < positional_count ? positional[index] : keyword_only[index - positional_count];
  }
  constexpr bool accepts_var_args() const { return !var_args.empty(); }
  constexpr bool accepts_var_kwargs() const { return !var_kwargs.empty(); }
  constexpr bool takes_nothing() const { return named_count() == 0 && !accepts_var_args() && !accepts_var_kwargs(); }
};

namespace signature_detail {

constexpr bool is_name_char(char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Plain indexing keeps the parser a constant expression in sanitizer builds too.
constexpr std::size_t index_of(std::string_view text, char wanted) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == wanted) return i;
  }
  return std::string_view::npos;
}

constexpr std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

constexpr bool is_name(std::string_view text) {
  return !text.empty() && !(text.front() >= '0' && text.front() <= '9') &&
         std::all_of(text.begin(), text.end(), is_name_char);
}

// The index of the first `stop` at or after `from` outside quotes and
// brackets, or the text's size when there is none.
constexpr std::size_t find_outside(std::string_view text, std::size_t from, char stop) {
  int depth = 0;
  char quote = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == '\\') {
        ++i;
      } else if (c == quote) {
        quote = 0;
      }
    } else if (c == stop && depth == 0) {
      return i;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      --depth;
    }
  }
  if (quote != 0 || depth != 0) throw "unbalanced quotes or brackets in a text signature";
  return text.size();
}

// The end of the parameter that starts at `from`: the next comma outside
// quotes and brackets, or the end of the list.
constexpr std::size_t parameter_end(std::string_view list, std::size_t from) { return find_outside(list, from, ','); }

// A name with an optional annotation, "row: JsonObject": the name, and the
// annotation (empty when there is no colon).
struct AnnotatedName {
  std::string_view name;
  std::string_view annotation;
};

constexpr AnnotatedName read_annotated_name(std::string_view text) {
  const std::size_t colon = index_of(text, ':');
  if (colon == std::string_view::npos) return {trim(text), {}};
  const std::string_view annotation = trim(text.substr(colon + 1));
  if (annotation.empty()) throw "empty annotation";
  return {trim(text.substr(0, colon)), annotation};
}

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The end of a run of digits starting at `from`.
constexpr std::size_t digits_end(std::string_view text, std::size_t from) {
  while (from < text.size() && is_digit(text[from])) ++from;
  return from;
}

// Whether the text is a Python float literal without sign: "1.5", "1.",
// ".5", "1e3", "2.5E-3".
constexpr bool is_float_literal(std::string_view text) {
  std::size_t at = digits_end(text, 0);
  const bool whole = at > 0;
  bool fraction = false;
  bool point = false;
  if (at < text.size() && text[at] == '.') {
    point = true;
    const std::size_t end = digits_end(text, at + 1);
    fraction = end > at + 1;
    at = end;
  }
  if (!whole && !fraction) return false;
  bool exponent = false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t end = digits_end(text, at);
    if (end == at) return false;
    exponent = true;
    at = end;
  }
  return at == text.size() && (point || exponent);
}

// Whether the text is a quoted Python text with the escapes \\, \', \",
// \n, \r and \t only.
constexpr bool is_text_literal(std::string_view text) {
  if (text.size() < 2 || (text.front() != '\'' && text.front() != '"') || text.back() != text.front()) return false;
  const char quote = text.front();
  for (std::size_t i = 1; i + 1 < text.size(); ++i) {
    const char c = text[i];
    if (c == quote || c == '\n') return false;
    if (c == '\\') {
      if (i + 2 == text.size()) return false;
      const char escaped = text[++i];
      if (escaped != '\\' && escaped != '\'' && escaped != '"' && escaped != 'n' && escaped != 'r' && escaped != 't') {
        return false;
      }
    }
  }
  return true;
}

}  // namespace signature_detail

// `omitted` is the literal ...: a default the native function works out
// itself from the argument being left out, told apart from None.
enum class LiteralKind { none, omitted, boolean, integer, floating, text };

// A default read as a Python literal. Integers keep their sign and
// magnitude; floats and texts are converted from their text when a call
// needs them.
struct DefaultLiteral {
  LiteralKind kind = LiteralKind::none;
  bool boolean = false;
  bool negative = false;
  std::uint64_t magnitude = 0;
};

// Reads the default text of a parameter; anything but a literal stops the
// compilation.
constexpr DefaultLiteral read_default_literal(std::string_view text) {
  using namespace signature_detail;
  DefaultLiteral literal;
  if (text == "None") return literal;
  if (text == "...") {
    literal.kind = LiteralKind::omitted;
    return literal;
  }
  if (text == "True" || text == "False") {
    literal.kind = LiteralKind::boolean;
    literal.boolean = text == "True";
    return literal;
  }
  if (is_text_literal(text)) {
    literal.kind = LiteralKind::text;
    return literal;
  }
  std::string_view number = text;
  if (!number.empty() && number.front() == '-') {
    literal.negative = true;
    number.remove_prefix(1);
  }
  if (!number.empty() && digits_end(number, 0) == number.size()) {
    if (number.size() > 1 && number.front() == '0') throw "an integer default has no leading zero";
    for (const char digit : number) {
      const auto value = static_cast<std::uint64_t>(digit - '0');
      if (literal.magnitude > (std::numeric_limits<std::uint64_t>::max() - value) / 10) {
        throw "an integer default beyond 64 bits";
      }
      literal.magnitude = literal.magnitude * 10 + value;
    }
    literal.kind = LiteralKind::integer;
    return literal;
  }
  if (is_float_literal(number)) {
    literal.kind = LiteralKind::floating;
    return literal;
  }
  throw "a default is a Python literal: None, True, False, a number, a quoted text or ...";
}

// Reads a text signature; a malformed one stops the compilation.
consteval Signature parse_signature(std::string_view text) {
  using namespace signature_detail;
  Signature signature;
  const std::size_t open = index_of(text, '(');
  if (open == std::string_view::npos) throw "a text signature is name(parameters)";
  const std::size_t close = find_outside(text, open + 1, ')');
  if (close == text.size()) throw "a text signature is name(parameters)";
  signature.function = text.substr(0, open);
  if (!signature.function.empty() && !is_name(signature.function)) throw "bad function name";
  const std::string_view after = trim(text.substr(close + 1));
  if (!after.empty()) {
    if (!after.starts_with("->")) throw "only a result type (-> T) may follow the parameter list";
    signature.result_annotation = trim(after.substr(2));
    if (signature.result_annotation.empty()) throw "empty result type";
  }
  const std::string_view list = text.substr(open + 1, close - open - 1);
  if (trim(list).empty()) return signature;

  bool seen_slash = false;
  bool keyword_only = false;
  bool seen_default = false;
  std::size_t from = 0;
  while (from <= list.size()) {
    const std::size_t end = parameter_end(list, from);
    const std::string_view item = trim(list.substr(from, end - from));
    from = end + 1;
    if (!signature.var_kwargs.empty()) throw "nothing may follow **kwargs";
    if (item == "/") {
      if (seen_slash || keyword_only || signature.positional_count == 0) throw "misplaced /";
      seen_slash = true;
      signature.positional_only = signature.positional_count;
      continue;
    }
    if (item.starts_with("**")) {
      const AnnotatedName kwargs = read_annotated_name(item.substr(2));
      if (!is_name(kwargs.name)) throw "bad **kwargs name";
      signature.var_kwargs = kwargs.name;
      signature.var_kwargs_annotation = kwargs.annotation;
      continue;
    }
    if (item.starts_with("*")) {
      if (keyword_only) throw "a second *";
      keyword_only = true;
      if (item != "*") {
        const AnnotatedName args = read_annotated_name(item.substr(1));
        if (!is_name(args.name)) throw "bad *args name";
        signature.var_args = args.name;
        signature.var_args_annotation = args.annotation;
      }
      continue;
    }
    Parameter parameter;
    const std::size_t equals = index_of(item, '=');
    const AnnotatedName named = read_annotated_name(item.substr(0, equals));
    parameter.name = named.name;
    parameter.annotation = named.annotation;
    if (equals != std::string_view::npos) {
      parameter.default_text = trim(item.substr(equals + 1));
      if (parameter.default_text.empty()) throw "empty default value";
      read_default_literal(parameter.default_text);
    }
    if (!is_name(parameter.name)) throw "bad parameter name";
    if (keyword_only) {
      if (signature.keyword_only_count == kMaxParameters) throw "too many parameters";
      signature.keyword_only[signature.keyword_only_count++] = parameter;
      continue;
    }
    if (parameter.required() && seen_default) throw "a required parameter follows one with a default";
    seen_default = seen_default || !parameter.required();
    if (signature.positional_count == kMaxParameters) throw "too many parameters";
    signature.positional[signature.positional_count++] = parameter;
    if (parameter.required()) signature.required_positional = signature.positional_count;
  }
  if (keyword_only && signature.var_args.empty() && signature.keyword_only_count == 0) {
    throw "a bare * must be followed by keyword-only parameters";
  }
  for (std::size_t i = 0; i < signature.named_count(); ++i) {
    for (std::size_t j = i + 1; j < signature.named_count(); ++j) {
      if (signature.named(i).name == signature.named(j).name) throw "duplicate parameter name";
    }
  }
  return signature;
}

// A string literal usable as a template argument (signatures, parameter names).
template <std::size_t N>
struct LiteralText {
  char text[N];
  consteval LiteralText(const char (&literal)[N]) { std::copy_n(literal, N, text); }
  constexpr std::string_view view() const { return {text, N - 1}; }
};

template <LiteralText Text>
inline constexpr Signature kSignatureOf = parse_signature(Text.view());

// How an entry receives its first argument, for the text signature: nothing,
// the instance ($self) or the class ($cls).
enum class Receiver { none, instance, type };

// "name($self, a, b=None, /, c, *, d, **kwargs)"; `display_name` replaces the
// function name (constructors show the class name).
std::string text_signature(const Signature& signature, std::string_view display_name, Receiver receiver);

// The docstring: the text signature, a line "--", an empty line, the description.
std::string docstring(const std::string& text_signature, std::string_view description);

}  // namespace velk::python
