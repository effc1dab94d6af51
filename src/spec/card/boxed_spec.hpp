#pragma once

#include <concepts>
#include <memory>
#include <utility>

namespace velk::spec {

// A record held on the heap with the behaviour of the record itself: a copy
// copies the record, equality compares records. A card spec holds its
// kind's record this way, so that a spec takes the room of its own kind
// rather than of the largest. A box moved from holds nothing: it may only
// be assigned to or destroyed.
template <class Record>
class BoxedSpec {
 public:
  BoxedSpec() : record_(std::make_unique<Record>()) {}
  // Implicit, as the record itself converts to a card spec.
  BoxedSpec(Record record)
      : record_(std::make_unique<Record>(std::move(record))) {}  // NOLINT(google-explicit-constructor)
  BoxedSpec(const BoxedSpec& other) : record_(other.record_ ? std::make_unique<Record>(*other.record_) : nullptr) {}
  BoxedSpec(BoxedSpec&&) noexcept = default;
  BoxedSpec& operator=(const BoxedSpec& other) {
    if (this != &other) *this = BoxedSpec(other);
    return *this;
  }
  BoxedSpec& operator=(BoxedSpec&&) noexcept = default;
  ~BoxedSpec() = default;

  Record& operator*() noexcept { return *record_; }
  const Record& operator*() const noexcept { return *record_; }

  friend bool operator==(const BoxedSpec& left, const BoxedSpec& right) requires std::equality_comparable<Record> {
    return *left.record_ == *right.record_;
  }

 private:
  std::unique_ptr<Record> record_;
};

}  // namespace velk::spec
