#include "ingest/variant/variant_builder.hpp"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/error/failure_report.hpp"
#include "ingest/variant/variant_format.hpp"

namespace velk::ingest {

namespace {

// A dictionary of up to this many names is searched name by name.
constexpr std::size_t kScannedNames = 16;

void append_le(std::string& out, std::uint64_t value, int width) {
  char bytes[8];
  for (int i = 0; i < width; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  out.append(bytes, static_cast<std::size_t>(width));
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
  starts_.push_back(static_cast<std::uint32_t>(value_.size() - frame.data_start));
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
  open_.push_back(Frame{object, false, value_.size(), starts_.size(), field_ids_.size()});
}

void VariantBuilder::field_name(std::string_view name) {
  if (open_.empty() || !open_.back().object) throw VariantBuilderError("VariantBuilder field name outside an object");
  Frame& frame = open_.back();
  if (frame.name_pending) throw VariantBuilderError("VariantBuilder field name given twice");
  if (field_ids_.size() > frame.first_field_id && name <= name_of(field_ids_.back())) {
    throw VariantBuilderError("VariantBuilder object fields must come in ascending name order");
  }
  field_ids_.push_back(field_id(name));
  frame.name_pending = true;
}

std::string_view VariantBuilder::name_of(std::uint32_t id) const {
  const std::size_t start = id == 0 ? 0 : name_ends_[id - 1];
  return std::string_view(name_bytes_).substr(start, name_ends_[id] - start);
}

std::uint32_t VariantBuilder::field_id(std::string_view name) {
  const auto count = static_cast<std::uint32_t>(name_ends_.size());
  if (count <= kScannedNames) {
    for (std::uint32_t id = 0; id < count; ++id) {
      if (name_of(id) == name) return id;
    }
  } else if (const auto found = ids_.find(name); found != ids_.end()) {
    return found->second;
  }
  if (count > 0 && !(name_of(count - 1) < name)) names_sorted_ = false;
  name_bytes_.append(name);
  name_ends_.push_back(name_bytes_.size());
  if (count + 1 > kScannedNames) {
    // The first name past the scanned ones indexes them all.
    for (std::uint32_t id = static_cast<std::uint32_t>(ids_.size()); id <= count; ++id) {
      ids_.emplace(std::string(name_of(id)), id);
    }
  }
  return count;
}

// The header, count, field ids and offsets go in front of the members'
// bytes, which were written in place.
void VariantBuilder::finish_container() {
  if (open_.empty()) throw VariantBuilderError("VariantBuilder has no open list or object");
  const Frame frame = open_.back();
  open_.pop_back();
  if (frame.name_pending) throw VariantBuilderError("VariantBuilder object field has no value");
  const std::size_t count = starts_.size() - frame.first_start;
  const std::uint64_t data_size = value_.size() - frame.data_start;
  const bool large = count > 0xFF;
  const int offset_width = byte_width(data_size);

  head_.clear();
  if (frame.object) {
    std::uint32_t largest_id = 0;
    for (std::size_t i = frame.first_field_id; i < field_ids_.size(); ++i) {
      largest_id = std::max(largest_id, field_ids_[i]);
    }
    const int id_width = byte_width(largest_id);
    head_.push_back(static_cast<char>(object_header(large, id_width, offset_width)));
    append_le(head_, count, large ? 4 : 1);
    for (std::size_t i = frame.first_field_id; i < field_ids_.size(); ++i) append_le(head_, field_ids_[i], id_width);
    field_ids_.resize(frame.first_field_id);
  } else {
    head_.push_back(static_cast<char>(array_header(large, offset_width)));
    append_le(head_, count, large ? 4 : 1);
  }
  for (std::size_t i = frame.first_start; i < starts_.size(); ++i) append_le(head_, starts_[i], offset_width);
  starts_.resize(frame.first_start);
  append_le(head_, data_size, offset_width);
  value_.insert(frame.data_start, head_);
}

void VariantBuilder::finish() {
  if (!open_.empty()) throw VariantBuilderError("VariantBuilder has an open list or object");
  if (!has_value_)
    throw VariantBuilderError("VariantBuilder is empty; append a top-level value before calling finish()");
  const std::size_t names = name_ends_.size();
  const int width = byte_width(std::max<std::uint64_t>(names, name_bytes_.size()));
  metadata_.clear();
  metadata_.push_back(static_cast<char>(metadata_header(names > 0 && names_sorted_, width)));
  append_le(metadata_, names, width);
  append_le(metadata_, 0, width);
  for (const std::size_t end : name_ends_) append_le(metadata_, end, width);
  metadata_.append(name_bytes_);
}

void VariantBuilder::clear() {
  value_.clear();
  metadata_.clear();
  open_.clear();
  starts_.clear();
  field_ids_.clear();
  has_value_ = false;
  name_bytes_.clear();
  name_ends_.clear();
  ids_.clear();
  names_sorted_ = true;
}

}  // namespace velk::ingest
