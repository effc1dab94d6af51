#include "base/json/json_writer.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "base/json/byte_chunks.hpp"
#include "base/json/float_text.hpp"
#include "base/json/value_depth.hpp"

namespace velk::json {

namespace {

// The escape of each byte, empty for bytes written unchanged.
constexpr std::array<std::string_view, 256> kEscapes = [] {
  std::array<std::string_view, 256> escapes{};
  constexpr std::string_view kControl[32] = {
      "\\u0000", "\\u0001", "\\u0002", "\\u0003", "\\u0004", "\\u0005", "\\u0006", "\\u0007",
      "\\b",     "\\t",     "\\n",     "\\u000b", "\\f",     "\\r",     "\\u000e", "\\u000f",
      "\\u0010", "\\u0011", "\\u0012", "\\u0013", "\\u0014", "\\u0015", "\\u0016", "\\u0017",
      "\\u0018", "\\u0019", "\\u001a", "\\u001b", "\\u001c", "\\u001d", "\\u001e", "\\u001f"};
  for (std::size_t c = 0; c < 32; ++c) escapes[c] = kControl[c];
  escapes['"'] = "\\\"";
  escapes['\\'] = "\\\\";
  return escapes;
}();

// The offset of the first byte at or after `from` that has an escape, or the
// size of the text: eight bytes at a time, the last few byte by byte.
std::size_t next_escape(std::string_view text, std::size_t from) {
  const char* const bytes = text.data();
  for (; from + 8 <= text.size(); from += 8) {
    const std::uint64_t stops = string_stops(load_eight(bytes + from));
    if (stops != 0) return from + static_cast<std::size_t>(std::countr_zero(stops) / 8);
  }
  while (from < text.size() && kEscapes[static_cast<unsigned char>(bytes[from])].empty()) ++from;
  return from;
}

template <typename Integer>
void append_integer(TextOutput& out, Integer value) {
  constexpr std::size_t kMostDigits = 24;
  char* const digits = out.room(kMostDigits);
  out.advance(std::to_chars(digits, digits + kMostDigits, value).ptr);
}

void append_scalar(TextOutput& out, const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: out.put("null"); return;
    case Json::value_t::boolean: out.put(value.get<bool>() ? "true" : "false"); return;
    case Json::value_t::number_unsigned: append_integer(out, value.get<std::uint64_t>()); return;
    case Json::value_t::number_integer: append_integer(out, value.get<std::int64_t>()); return;
    case Json::value_t::number_float:
      out.append_to_string([&](std::string& text) { append_f64_json_text(text, value.get<double>()); });
      return;
    case Json::value_t::string: append_json_string(out, value.get_ref<const std::string&>()); return;
    case Json::value_t::binary: {
      // A number's text as it was read (parse_json_text_keeping_number_text).
      const auto& bytes = value.get_binary();
      out.put(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
      return;
    }
    case Json::value_t::discarded:
    case Json::value_t::array:
    case Json::value_t::object: break;
  }
  // Discarded values never come from our readers.
  out.put("null");
}

// One writer for both layouts: `indent` is empty for the compact text.
class TextWriter {
 public:
  TextWriter(TextOutput& out, std::string_view indent) : out_(out), indent_(indent) {}

  void write(const Json& value, int depth) {
    if (value.is_array()) {
      write_array(value, depth);
    } else if (value.is_object()) {
      write_object(value, depth);
    } else {
      append_scalar(out_, value);
    }
  }

 private:
  void write_array(const Json& value, int depth) {
    check_depth(depth);
    out_.put('[');
    bool first = true;
    for (const Json& element : value.get_ref<const Json::array_t&>()) {
      start_item(first, depth + 1);
      write(element, depth + 1);
    }
    end_container(first, depth);
    out_.put(']');
  }

  void write_object(const Json& value, int depth) {
    check_depth(depth);
    out_.put('{');
    bool first = true;
    for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
      start_item(first, depth + 1);
      append_json_string(out_, key);
      out_.put(indent_.empty() ? ":" : ": ");
      write(member, depth + 1);
    }
    end_container(first, depth);
    out_.put('}');
  }

  static void check_depth(int depth) {
    if (depth >= kMaxValueDepth) throw ValueTooDeepError();
  }

  void start_item(bool& first, int depth) {
    if (!first) out_.put(',');
    first = false;
    new_line(depth);
  }

  // `empty`: no item was written.
  void end_container(bool empty, int depth) {
    if (!empty) new_line(depth);
  }

  void new_line(int depth) {
    if (indent_.empty()) return;
    out_.put('\n');
    for (int i = 0; i < depth; ++i) out_.put(indent_);
  }

  TextOutput& out_;
  std::string_view indent_;
};

}  // namespace

void append_json_string(TextOutput& out, std::string_view text) {
  std::size_t escape_at = next_escape(text, 0);
  if (escape_at == text.size()) {
    char* const quoted = out.room(text.size() + 2);
    quoted[0] = '"';
    std::memcpy(quoted + 1, text.data(), text.size());
    quoted[text.size() + 1] = '"';
    out.advance(quoted + text.size() + 2);
    return;
  }
  // Each run of plain bytes is copied whole, then the escape after it.
  out.put('"');
  std::size_t run_start = 0;
  while (escape_at < text.size()) {
    out.put(text.substr(run_start, escape_at - run_start));
    out.put(kEscapes[static_cast<unsigned char>(text[escape_at])]);
    run_start = escape_at + 1;
    escape_at = next_escape(text, run_start);
  }
  out.put(text.substr(run_start));
  out.put('"');
}

void append_json_string(std::string& out, std::string_view text) {
  TextOutput output(out);
  append_json_string(output, text);
}

void append_compact_json(TextOutput& out, const Json& value, int open) { TextWriter(out, "").write(value, open); }

void append_compact_json(std::string& out, const Json& value) {
  TextOutput output(out);
  append_compact_json(output, value);
}

std::string compact_json_text(const Json& value) {
  std::string out;
  append_compact_json(out, value);
  return out;
}

void append_indented_json(TextOutput& out, const Json& value, int open) { TextWriter(out, "  ").write(value, open); }

void append_indented_json(std::string& out, const Json& value) {
  TextOutput output(out);
  append_indented_json(output, value);
}

std::string indented_json_text(const Json& value) {
  std::string out;
  append_indented_json(out, value);
  return out;
}

}  // namespace velk::json
