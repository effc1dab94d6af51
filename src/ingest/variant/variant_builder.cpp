#include "ingest/variant/variant_builder.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/error/failure_report.hpp"
#include "ingest/variant/variant_format.hpp"

namespace velk::ingest {

namespace {

void append_le(std::string& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

FailureReport VariantBuilderError::report() const { return internal_report(what()); }

void VariantBuilder::before_value() {
  if (open_.empty()) {
    if (has_value_) throw VariantBuilderError("VariantBuilder already holds its top-level value");
    has_value_ = true;
    return;
  }
  Frame& frame = open_.back();
  if (frame.object) {
    if (!frame.name_pending) throw VariantBuilderError("VariantBuilder object field has no name");
    frame.name_pending = false;
  }
  frame.starts.push_back(static_cast<std::uint32_t>(value_.size() - frame.data_start));
}

void VariantBuilder::append_null() {
  before_value();
  value_.push_back(static_cast<char>(primitive_header(VariantPrimitive::kNull)));
}

void VariantBuilder::append_bool(bool value) {
  before_value();
  value_.push_back(static_cast<char>(primitive_header(value ? VariantPrimitive::kTrue : VariantPrimitive::kFalse)));
}

void VariantBuilder::append_int(std::int64_t value) {
  before_value();
  const auto fits = [value](auto limit) {
    return value >= std::numeric_limits<decltype(limit)>::min() && value <= std::numeric_limits<decltype(limit)>::max();
  };
  VariantPrimitive type = VariantPrimitive::kInt64;
  int width = 8;
  if (fits(std::int8_t{})) {
    type = VariantPrimitive::kInt8;
    width = 1;
  } else if (fits(std::int16_t{})) {
    type = VariantPrimitive::kInt16;
    width = 2;
  } else if (fits(std::int32_t{})) {
    type = VariantPrimitive::kInt32;
    width = 4;
  }
  value_.push_back(static_cast<char>(primitive_header(type)));
  append_le(value_, static_cast<std::uint64_t>(value), width);
}

void VariantBuilder::append_double(double value) {
  before_value();
  value_.push_back(static_cast<char>(primitive_header(VariantPrimitive::kDouble)));
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  append_le(value_, bits, 8);
}

void VariantBuilder::append_decimal16(std::uint64_t value) {
  before_value();
  value_.push_back(static_cast<char>(primitive_header(VariantPrimitive::kDecimal16)));
  value_.push_back('\0');  // scale
  append_le(value_, value, 8);
  append_le(value_, 0, 8);  // the upper half of a non-negative 128-bit integer
}

void VariantBuilder::append_string(std::string_view text) {
  before_value();
  if (text.size() <= kMaxShortStringBytes) {
    value_.push_back(static_cast<char>(short_string_header(text.size())));
  } else {
    value_.push_back(static_cast<char>(primitive_header(VariantPrimitive::kString)));
    append_le(value_, text.size(), 4);
  }
  value_.append(text);
}

void VariantBuilder::begin_list() { begin_container(false); }

void VariantBuilder::begin_object() { begin_container(true); }

void VariantBuilder::begin_container(bool object) {
  before_value();
  Frame frame;
  frame.object = object;
  frame.data_start = value_.size();
  open_.push_back(std::move(frame));
}

void VariantBuilder::field_name(std::string_view name) {
  if (open_.empty() || !open_.back().object) throw VariantBuilderError("VariantBuilder field name outside an object");
  Frame& frame = open_.back();
  if (frame.name_pending) throw VariantBuilderError("VariantBuilder field name given twice");
  if (!frame.field_ids.empty() && name <= frame.last_name) {
    throw VariantBuilderError("VariantBuilder object fields must come in ascending name order");
  }
  frame.field_ids.push_back(field_id(name));
  frame.last_name = name;
  frame.name_pending = true;
}

std::uint32_t VariantBuilder::field_id(std::string_view name) {
  const auto found = ids_.find(std::string(name));
  if (found != ids_.end()) return found->second;
  if (!names_.empty() && !(names_.back() < name)) names_sorted_ = false;
  const auto id = static_cast<std::uint32_t>(names_.size());
  names_.emplace_back(name);
  ids_.emplace(names_.back(), id);
  return id;
}

// The header, count, field ids and offsets go in front of the members'
// bytes, which were written in place.
void VariantBuilder::finish_container() {
  if (open_.empty()) throw VariantBuilderError("VariantBuilder has no open list or object");
  Frame frame = std::move(open_.back());
  open_.pop_back();
  if (frame.name_pending) throw VariantBuilderError("VariantBuilder object field has no value");
  const std::size_t count = frame.starts.size();
  const std::uint64_t data_size = value_.size() - frame.data_start;
  const bool large = count > 0xFF;
  const int offset_width = byte_width(data_size);

  std::string head;
  if (frame.object) {
    std::uint32_t largest_id = 0;
    for (const std::uint32_t id : frame.field_ids) largest_id = std::max(largest_id, id);
    const int id_width = byte_width(largest_id);
    head.push_back(static_cast<char>(object_header(large, id_width, offset_width)));
    append_le(head, count, large ? 4 : 1);
    for (const std::uint32_t id : frame.field_ids) append_le(head, id, id_width);
  } else {
    head.push_back(static_cast<char>(array_header(large, offset_width)));
    append_le(head, count, large ? 4 : 1);
  }
  for (const std::uint32_t start : frame.starts) append_le(head, start, offset_width);
  append_le(head, data_size, offset_width);
  value_.insert(frame.data_start, head);
}

VariantBytes VariantBuilder::finish() {
  if (!open_.empty()) throw VariantBuilderError("VariantBuilder has an open list or object");
  if (!has_value_)
    throw VariantBuilderError("VariantBuilder is empty; append a top-level value before calling finish()");
  std::uint64_t name_bytes = 0;
  for (const std::string& name : names_) name_bytes += name.size();
  const int width = byte_width(std::max<std::uint64_t>(names_.size(), name_bytes));
  VariantBytes out;
  out.metadata.push_back(static_cast<char>(metadata_header(!names_.empty() && names_sorted_, width)));
  append_le(out.metadata, names_.size(), width);
  std::uint64_t offset = 0;
  for (const std::string& name : names_) {
    append_le(out.metadata, offset, width);
    offset += name.size();
  }
  append_le(out.metadata, offset, width);
  for (const std::string& name : names_) out.metadata.append(name);
  out.value = std::move(value_);
  return out;
}

}  // namespace velk::ingest
