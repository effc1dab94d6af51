#include "spec/prompt/canonical_json.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "base/failure/write_error.hpp"
#include "base/json/float_text.hpp"
#include "base/json/json_writer.hpp"
#include "base/json/value_depth.hpp"

namespace velk::spec {

namespace {

void write_value(std::string& out, const Json& value, int depth) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded: out += "null"; return;
    case Json::value_t::boolean: out += value.get<bool>() ? "true" : "false"; return;
    case Json::value_t::number_unsigned: out += std::to_string(value.get<std::uint64_t>()); return;
    case Json::value_t::number_integer: out += std::to_string(value.get<std::int64_t>()); return;
    case Json::value_t::number_float: out += json::f64_ecmascript_text(value.get<double>()); return;
    case Json::value_t::string: json::append_json_string(out, value.get_ref<const std::string&>()); return;
    case Json::value_t::binary: out += "null"; return;
    case Json::value_t::array: {
      if (depth >= json::kMaxValueDepth) throw json::ValueTooDeepError();
      out += '[';
      bool first = true;
      for (const Json& element : value) {
        if (!first) out += ',';
        first = false;
        write_value(out, element, depth + 1);
      }
      out += ']';
      return;
    }
    case Json::value_t::object: {
      // std::string compares as unsigned bytes; the escaped key keeps its
      // closing quotation mark, which decides between a key and its prefix.
      if (depth >= json::kMaxValueDepth) throw json::ValueTooDeepError();
      // Each value is written once, in place, after its key is placed.
      std::vector<std::pair<std::string, const Json*>> members;
      members.reserve(value.size());
      for (const auto& [key, member] : value.get_ref<const Json::object_t&>()) {
        std::string key_bytes;
        json::append_json_string(key_bytes, key);
        members.emplace_back(std::move(key_bytes), &member);
      }
      // Keys are unique, so their escaped forms are too.
      std::sort(members.begin(), members.end(),
                [](const auto& left, const auto& right) { return left.first < right.first; });
      out += '{';
      bool first = true;
      for (const auto& [key, member] : members) {
        if (!first) out += ',';
        first = false;
        out += key;
        out += ':';
        write_value(out, *member, depth + 1);
      }
      out += '}';
      return;
    }
  }
}

}  // namespace

std::string write_canonical_json(const Json& value) {
  std::string out;
  out.reserve(128);
  write_value(out, value, 0);
  return out;
}

CanonicalSink::Open& CanonicalSink::innermost(bool object) {
  // Only a writer that closes what it never opened, or gives a key outside
  // an object, gets here.
  if (open_.empty() || open_.back().object != object) throw WriteError("oh no");
  return open_.back();
}

std::string& CanonicalSink::slot() {
  if (open_.empty()) return root_;
  Open& container = open_.back();
  if (container.object) return container.members.emplace_back(std::move(container.key), std::string()).second;
  if (container.array_text.size() > 1) container.array_text += ',';
  return container.array_text;
}

void CanonicalSink::begin_object() {
  Open& object = open_.emplace_back();
  object.object = true;
}

void CanonicalSink::key(std::string_view name) {
  std::string& key = innermost(true).key;
  key.clear();
  json::append_json_string(key, name);
}

void CanonicalSink::end_object() {
  std::vector<std::pair<std::string, std::string>> members = std::move(innermost(true).members);
  open_.pop_back();
  // Escaped keys compare as the keys do; of a key written twice, the last
  // value stands.
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& left, const auto& right) { return left.first < right.first; });
  std::string& out = slot();
  out += '{';
  bool first = true;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i + 1 < members.size() && members[i + 1].first == members[i].first) continue;
    if (!first) out += ',';
    first = false;
    out += members[i].first;
    out += ':';
    out += members[i].second;
  }
  out += '}';
}

void CanonicalSink::begin_array() { open_.emplace_back().array_text = "["; }

void CanonicalSink::end_array() {
  std::string text = std::move(innermost(false).array_text);
  open_.pop_back();
  text += ']';
  slot() += text;
}

void CanonicalSink::null() { slot() += "null"; }
void CanonicalSink::boolean(bool value) { slot() += value ? "true" : "false"; }
void CanonicalSink::unsigned_integer(std::uint64_t value) { slot() += std::to_string(value); }
void CanonicalSink::signed_integer(std::int64_t value) { slot() += std::to_string(value); }
void CanonicalSink::single(float value) { double_float(static_cast<double>(value)); }
void CanonicalSink::double_float(double value) { slot() += json::f64_ecmascript_text(value); }
void CanonicalSink::string(std::string_view text) { json::append_json_string(slot(), text); }

void CanonicalSink::json(const Json& value) {
  record::check_stored_depth(value, open_.size());
  write_value(slot(), value, static_cast<int>(open_.size()));
}

}  // namespace velk::spec
