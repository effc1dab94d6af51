#include "gandrel/query/variant_cell_issue.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "ingest/variant/variant_format.hpp"

namespace velk::gandrel {
namespace {

using ingest::VariantBasicType;
using ingest::VariantPrimitive;

// Decimals hold up to 38 digits: a 128-bit integer (a GCC extension).
__extension__ using Int128 = __int128;

// The bytes are not a Variant: reported as InvalidJson at the whole value.
struct Malformed {};

std::uint64_t read_le(std::string_view bytes, std::size_t at, int width) {
  if (at > bytes.size() || bytes.size() - at < static_cast<std::size_t>(width)) throw Malformed{};
  std::uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}

void require_bytes(std::string_view bytes, std::size_t at, std::uint64_t count) {
  if (at > bytes.size() || bytes.size() - at < count) throw Malformed{};
}

// The dictionary of field names, checked against the metadata's bytes.
std::vector<std::string_view> dictionary_names(std::string_view metadata) {
  const auto header = static_cast<std::uint8_t>(read_le(metadata, 0, 1));
  if ((header & 0x0F) != ingest::kVariantVersion) throw Malformed{};
  const int width = ((header >> 6) & 0x03) + 1;
  const std::uint64_t count = read_le(metadata, 1, width);
  const std::size_t offsets_at = 1 + static_cast<std::size_t>(width);
  if (count > (metadata.size() - offsets_at) / static_cast<std::size_t>(width)) throw Malformed{};
  const std::size_t bytes_at = offsets_at + (count + 1) * static_cast<std::size_t>(width);
  if (bytes_at > metadata.size()) throw Malformed{};
  std::vector<std::string_view> names;
  names.reserve(count);
  std::uint64_t previous = 0;
  for (std::uint64_t i = 0; i <= count; ++i) {
    const std::uint64_t offset = read_le(metadata, offsets_at + i * static_cast<std::size_t>(width), width);
    if (offset < previous || offset > metadata.size() - bytes_at) throw Malformed{};
    if (i > 0) names.push_back(metadata.substr(bytes_at + previous, offset - previous));
    previous = offset;
  }
  return names;
}

class CellWalk {
 public:
  CellWalk(std::string_view metadata, std::string_view value) : names_(dictionary_names(metadata)), value_(value) {}

  std::optional<ingest::VariantIssue> run() {
    nodes_.push_back(PathNode{0, {}});
    pending_.push_back(Pending{0, value_.size(), 1, 0});
    while (!pending_.empty()) {
      const Pending next = pending_.back();
      pending_.pop_back();
      visit(next);
    }
    return ingest::first_variant_issue(slots_);
  }

 private:
  // A value still to visit: where it starts, the end of the bytes it may
  // use, its level and its place.
  struct Pending {
    std::size_t at;
    std::size_t limit;
    std::uint32_t level;
    std::size_t node;
  };
  // One step of a place's path, linked to its parent's (node 0: the root).
  struct PathNode {
    std::size_t parent;
    ingest::VariantPathSegment segment;
  };

  std::string pointer(std::size_t node) const {
    ingest::VariantPath path;
    for (; node != 0; node = nodes_[node].parent) path.push_back(nodes_[node].segment);
    std::reverse(path.begin(), path.end());
    return ingest::json_pointer_of_path(path);
  }

  void visit(const Pending& place) {
    const std::string_view bytes = value_.substr(0, place.limit);
    const auto header = static_cast<std::uint8_t>(read_le(bytes, place.at, 1));
    const int value_header = header >> 2;
    switch (static_cast<VariantBasicType>(header & 0x03)) {
      case VariantBasicType::kShortString:
        require_bytes(bytes, place.at + 1, static_cast<std::uint64_t>(value_header));
        return;
      case VariantBasicType::kPrimitive: return visit_primitive(bytes, place, value_header);
      case VariantBasicType::kObject: return visit_container(bytes, place, value_header, true);
      case VariantBasicType::kArray: return visit_container(bytes, place, value_header, false);
    }
  }

  void out_of_range(const Pending& place, const char* kind) {
    ingest::record_variant_issue(slots_, ingest::variant_issue::NumericOutOfRange{pointer(place.node), kind});
  }

  void check_finite(const Pending& place, double number) {
    if (!std::isfinite(number)) out_of_range(place, "double");
  }

  void visit_primitive(std::string_view bytes, const Pending& place, int type_id) {
    const std::size_t body = place.at + 1;
    switch (static_cast<VariantPrimitive>(type_id)) {
      case VariantPrimitive::kNull:
      case VariantPrimitive::kTrue:
      case VariantPrimitive::kFalse: return;
      case VariantPrimitive::kInt8: return require_bytes(bytes, body, 1);
      case VariantPrimitive::kInt16: return require_bytes(bytes, body, 2);
      case VariantPrimitive::kInt32:
      case VariantPrimitive::kDate: return require_bytes(bytes, body, 4);
      case VariantPrimitive::kInt64:
      case VariantPrimitive::kTimestamp:
      case VariantPrimitive::kTimestampNtz:
      case VariantPrimitive::kTimestampNanos:
      case VariantPrimitive::kTimestampNtzNanos:
      case VariantPrimitive::kTimeNtz: return require_bytes(bytes, body, 8);
      case VariantPrimitive::kUuid: return require_bytes(bytes, body, 16);
      case VariantPrimitive::kDouble: {
        const std::uint64_t bits = read_le(bytes, body, 8);
        double number = 0;
        std::memcpy(&number, &bits, sizeof number);
        return check_finite(place, number);
      }
      case VariantPrimitive::kFloat: {
        const auto bits = static_cast<std::uint32_t>(read_le(bytes, body, 4));
        float number = 0;
        std::memcpy(&number, &bits, sizeof number);
        return check_finite(place, static_cast<double>(number));
      }
      case VariantPrimitive::kDecimal4:
      case VariantPrimitive::kDecimal8: {
        const int width = static_cast<VariantPrimitive>(type_id) == VariantPrimitive::kDecimal4 ? 4 : 8;
        if (read_le(bytes, body, 1) > 38) throw Malformed{};
        require_bytes(bytes, body + 1, static_cast<std::uint64_t>(width));
        return out_of_range(place, "decimal");
      }
      case VariantPrimitive::kDecimal16: {
        const std::uint64_t scale = read_le(bytes, body, 1);
        if (scale > 38) throw Malformed{};
        const std::uint64_t low = read_le(bytes, body + 1, 8);
        const std::uint64_t high = read_le(bytes, body + 9, 8);
        // Only an unsigned 64-bit integer beyond the signed range has no
        // narrower form, so only it has an exact value here.
        if (scale != 0 || high != 0 || low < (std::uint64_t{1} << 63)) out_of_range(place, "decimal");
        return;
      }
      case VariantPrimitive::kBinary:
      case VariantPrimitive::kString: return require_bytes(bytes, body + 4, read_le(bytes, body, 4));
    }
    throw Malformed{};
  }

  void visit_container(std::string_view bytes, const Pending& place, int value_header, bool object) {
    if (place.level > kMaxVariantCellLevel) {
      ingest::record_variant_issue(slots_, ingest::variant_issue::TooDeep{pointer(place.node), place.level});
    }
    const int offset_width = (value_header & 0x03) + 1;
    const int id_width = object ? ((value_header >> 2) & 0x03) + 1 : 0;
    const bool large = object ? (value_header & 0x10) != 0 : (value_header & 0x04) != 0;
    const std::uint64_t count = read_le(bytes, place.at + 1, large ? 4 : 1);
    const std::size_t ids_at = place.at + 1 + (large ? 4 : 1);
    const std::size_t room = bytes.size() > ids_at ? bytes.size() - ids_at : 0;
    if (count > room / static_cast<std::size_t>(id_width + offset_width)) throw Malformed{};
    const std::size_t offsets_at = ids_at + count * static_cast<std::size_t>(id_width);
    const std::size_t data_at = offsets_at + (count + 1) * static_cast<std::size_t>(offset_width);
    const std::uint64_t data_size = read_le(bytes, offsets_at + count * offset_width, offset_width);
    if (data_at > bytes.size() || data_size > bytes.size() - data_at) throw Malformed{};

    bool ascending = true;
    const std::size_t first_child = pending_.size();
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t start = read_le(bytes, offsets_at + i * offset_width, offset_width);
      if (start >= data_size) throw Malformed{};
      ingest::VariantPathSegment segment;
      if (object) {
        const std::uint64_t id = read_le(bytes, ids_at + i * id_width, id_width);
        if (id >= names_.size()) throw Malformed{};
        if (i > 0) {
          const std::uint64_t previous = read_le(bytes, ids_at + (i - 1) * id_width, id_width);
          if (!(names_[previous] < names_[id])) ascending = false;
        }
        segment.key = std::string(names_[id]);
      } else {
        segment.is_index = true;
        segment.index = i;
      }
      nodes_.push_back(PathNode{place.node, std::move(segment)});
      pending_.push_back(Pending{data_at + start, data_at + data_size, place.level + 1, nodes_.size() - 1});
    }
    if (!ascending) ingest::record_variant_issue(slots_, ingest::variant_issue::InvalidJson{pointer(place.node)});
    // Children are taken from the back: the first member is visited first.
    std::reverse(pending_.begin() + static_cast<std::ptrdiff_t>(first_child), pending_.end());
  }

  std::vector<std::string_view> names_;
  std::string_view value_;
  std::vector<PathNode> nodes_;
  std::vector<Pending> pending_;
  ingest::VariantIssueSlots slots_;
};

}  // namespace

std::optional<ingest::VariantIssue> variant_cell_issue(std::string_view metadata, std::string_view value) {
  const std::uint64_t total = static_cast<std::uint64_t>(metadata.size()) + value.size();
  if (total > kMaxVariantCellBytes) return ingest::variant_issue::TooLarge{total};
  try {
    return CellWalk(metadata, value).run();
  } catch (const Malformed&) {
    return ingest::variant_issue::InvalidJson{""};
  }
}

}  // namespace velk::gandrel
