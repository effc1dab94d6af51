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

// Writes the value's low `width` bytes, least significant first; returns
// the place after them.
char* put_le(char* out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return out + width;
}

// Appends a primitive: its header, then the value's low `width` bytes.
void append_primitive(std::string& out, std::uint8_t header, std::uint64_t value, int width) {
  char bytes[9];
  bytes[0] = static_cast<char>(header);
  put_le(bytes + 1, value, width);
  out.append(bytes, static_cast<std::size_t>(width) + 1);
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
  append_primitive(value_, primitive_header(type), static_cast<std::uint64_t>(value), width);
}

void VariantBuilder::append_double(double value) {
  before_value();
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  append_primitive(value_, primitive_header(VariantPrimitive::kDouble), bits, 8);
}

void VariantBuilder::append_decimal16(std::uint64_t value) {
  before_value();
  // Its scale, then the 128-bit integer, whose upper half is zero.
  char bytes[18] = {};
  bytes[0] = static_cast<char>(primitive_header(VariantPrimitive::kDecimal16));
  put_le(bytes + 2, value, 8);
  value_.append(bytes, sizeof bytes);
}

void VariantBuilder::append_string(std::string_view text) {
  before_value();
  if (text.size() <= kMaxShortStringBytes) {
    value_.push_back(static_cast<char>(short_string_header(text.size())));
  } else {
    append_primitive(value_, primitive_header(VariantPrimitive::kString), text.size(), 4);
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

bool VariantBuilder::takes_field_name(std::string_view name) const {
  if (open_.empty() || !open_.back().object || open_.back().name_pending) return false;
  return field_ids_.size() == open_.back().first_field_id || name_of(field_ids_.back()) < name;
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
  const int count_width = large ? 4 : 1;
  const int offset_width = byte_width(data_size);
  const std::size_t ids = frame.object ? field_ids_.size() - frame.first_field_id : 0;
  int id_width = 0;
  if (frame.object) {
    std::uint32_t largest_id = 0;
    for (std::size_t i = frame.first_field_id; i < field_ids_.size(); ++i) {
      largest_id = std::max(largest_id, field_ids_[i]);
    }
    id_width = byte_width(largest_id);
  }
  const std::size_t head_size = 1 + static_cast<std::size_t>(count_width) + ids * static_cast<std::size_t>(id_width) +
                                (count + 1) * static_cast<std::size_t>(offset_width);
  value_.insert(frame.data_start, head_size, '\0');
  char* out = value_.data() + frame.data_start;
  *out++ = static_cast<char>(frame.object ? object_header(large, id_width, offset_width)
                                          : array_header(large, offset_width));
  out = put_le(out, count, count_width);
  for (std::size_t i = frame.first_field_id; i < frame.first_field_id + ids; ++i) {
    out = put_le(out, field_ids_[i], id_width);
  }
  if (frame.object) field_ids_.resize(frame.first_field_id);
  for (std::size_t i = frame.first_start; i < starts_.size(); ++i) out = put_le(out, starts_[i], offset_width);
  starts_.resize(frame.first_start);
  put_le(out, data_size, offset_width);
}

void VariantBuilder::finish() {
  if (!open_.empty()) throw VariantBuilderError("VariantBuilder has an open list or object");
  if (!has_value_)
    throw VariantBuilderError("VariantBuilder is empty; append a top-level value before calling finish()");
  const std::size_t names = name_ends_.size();
  const int width = byte_width(std::max<std::uint64_t>(names, name_bytes_.size()));
  // The header, the dictionary's size, its offsets (the first is zero) and
  // its names.
  metadata_.assign(1 + (names + 2) * static_cast<std::size_t>(width), '\0');
  char* out = metadata_.data();
  *out++ = static_cast<char>(metadata_header(names > 0 && names_sorted_, width));
  out = put_le(out, names, width);
  out += width;
  for (const std::size_t end : name_ends_) out = put_le(out, end, width);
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
