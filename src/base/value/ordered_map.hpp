#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "base/value/key_hash.hpp"

namespace velk::json {

// The member map of a JSON object: members in insertion order, found in
// constant time. Small objects are searched in order; from kIndexFrom members
// on an open-addressing table of member positions (keyed by
// member_name_hash) finds them, so an object built member by member, read,
// copied or compared stays linear in its size.
//
// It is the object type of velk::Json and offers what nlohmann::basic_json
// asks of one (the interface of nlohmann::ordered_map): insertion keeps the
// first place of a name, operator[] inserts a default value, erase keeps the
// order of the others. Names are never changed in place, so the index stays
// true.
template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class OrderedMap {
 public:
  using key_type = Key;
  using mapped_type = T;
  using value_type = std::pair<const Key, T>;
  using Container = std::vector<value_type, Allocator>;
  using allocator_type = Allocator;
  using size_type = typename Container::size_type;
  using difference_type = typename Container::difference_type;
  using reference = value_type&;
  using const_reference = const value_type&;
  using iterator = typename Container::iterator;
  using const_iterator = typename Container::const_iterator;
  using reverse_iterator = typename Container::reverse_iterator;
  using const_reverse_iterator = typename Container::const_reverse_iterator;
  using key_compare = std::equal_to<>;

  // Objects this small are searched member by member.
  static constexpr size_type kIndexFrom = 16;

  OrderedMap() = default;
  explicit OrderedMap(const Allocator& allocator) : members_(allocator) {}
  template <class It>
  OrderedMap(It first, It last, const Allocator& allocator = Allocator()) : members_(allocator) {
    insert(first, last);
  }
  OrderedMap(std::initializer_list<value_type> members, const Allocator& allocator = Allocator())
      : members_(allocator) {
    insert(members.begin(), members.end());
  }

  iterator begin() noexcept { return members_.begin(); }
  const_iterator begin() const noexcept { return members_.begin(); }
  const_iterator cbegin() const noexcept { return members_.cbegin(); }
  iterator end() noexcept { return members_.end(); }
  const_iterator end() const noexcept { return members_.end(); }
  const_iterator cend() const noexcept { return members_.cend(); }
  reverse_iterator rbegin() noexcept { return members_.rbegin(); }
  const_reverse_iterator rbegin() const noexcept { return members_.rbegin(); }
  reverse_iterator rend() noexcept { return members_.rend(); }
  const_reverse_iterator rend() const noexcept { return members_.rend(); }

  bool empty() const noexcept { return members_.empty(); }
  size_type size() const noexcept { return members_.size(); }
  size_type max_size() const noexcept { return members_.max_size(); }
  void reserve(size_type count) { members_.reserve(count); }

  void clear() noexcept {
    members_.clear();
    slots_.clear();
  }

  void swap(OrderedMap& other) noexcept {
    members_.swap(other.members_);
    slots_.swap(other.slots_);
  }

  iterator find(std::string_view key) { return begin() + static_cast<difference_type>(position_of(key)); }
  const_iterator find(std::string_view key) const { return begin() + static_cast<difference_type>(position_of(key)); }
  size_type count(std::string_view key) const { return position_of(key) == size() ? 0 : 1; }
  bool contains(std::string_view key) const { return count(key) == 1; }

  T& at(std::string_view key) {
    const auto it = find(key);
    if (it == end()) throw std::out_of_range("key not found");
    return it->second;
  }
  const T& at(std::string_view key) const {
    const auto it = find(key);
    if (it == end()) throw std::out_of_range("key not found");
    return it->second;
  }

  // The member named `key`, added as a default value when absent.
  template <class K>
  T& operator[](K&& key) {
    return emplace(std::forward<K>(key)).first->second;
  }
  const T& operator[](std::string_view key) const { return at(key); }

  // Adds a member built from `arguments` unless one of that name exists
  // (then nothing is built and the existing member is given).
  template <class K, class... Arguments>
  std::pair<iterator, bool> emplace(K&& key, Arguments&&... arguments) {
    const size_type found = position_of(key);
    if (found != size()) return {begin() + static_cast<difference_type>(found), false};
    make_room();
    members_.emplace_back(std::piecewise_construct, std::forward_as_tuple(std::forward<K>(key)),
                          std::forward_as_tuple(std::forward<Arguments>(arguments)...));
    index_last();
    return {std::prev(end()), true};
  }

  std::pair<iterator, bool> insert(const value_type& member) { return emplace(member.first, member.second); }
  std::pair<iterator, bool> insert(value_type&& member) { return emplace(member.first, std::move(member.second)); }
  template <class It>
  void insert(It first, It last) {
    for (; first != last; ++first) insert(*first);
  }

  size_type erase(std::string_view key) {
    const auto it = find(key);
    if (it == end()) return 0;
    erase(it);
    return 1;
  }
  iterator erase(iterator position) { return erase(position, std::next(position)); }
  iterator erase(const_iterator position) { return erase(position, std::next(position)); }
  iterator erase(const_iterator first, const_iterator last) {
    const difference_type from = first - cbegin();
    const difference_type removed = last - first;
    if (removed == 0) return begin() + from;
    // Names are const, so the members after the gap are rebuilt in place.
    for (auto it = begin() + from; it + removed != end(); ++it) {
      std::destroy_at(&*it);
      std::construct_at(&*it, std::move(*(it + removed)));
    }
    for (difference_type i = 0; i < removed; ++i) members_.pop_back();
    rebuild_index();
    return begin() + from;
  }

  friend bool operator==(const OrderedMap& left, const OrderedMap& right) { return left.members_ == right.members_; }
  friend auto operator<=>(const OrderedMap& left, const OrderedMap& right) { return left.members_ <=> right.members_; }

 private:
  static constexpr size_type kEmpty = static_cast<size_type>(-1);

  static std::string_view name_of(const value_type& member) { return std::string_view(member.first); }

  // The position of the member named `key`, or size().
  size_type position_of(std::string_view key) const {
    if (slots_.empty()) {
      for (size_type i = 0; i < members_.size(); ++i) {
        if (name_of(members_[i]) == key) return i;
      }
      return size();
    }
    const size_type mask = slots_.size() - 1;
    for (size_type slot = member_name_hash(key) & mask;; slot = (slot + 1) & mask) {
      const size_type position = slots_[slot];
      if (position == kEmpty) return size();
      if (name_of(members_[position]) == key) return position;
    }
  }

  // Room for one more member. A name is const, so the vector's own growth
  // would copy every member whole, its value however deep; here the names
  // are copied and the values moved. Should a name's copy fail, the values
  // moved so far go back.
  void make_room() {
    if (members_.size() < members_.capacity()) return;
    Container grown(members_.get_allocator());
    grown.reserve(std::max<size_type>(1, 2 * members_.capacity()));
    try {
      for (auto& member : members_) {
        grown.emplace_back(std::piecewise_construct, std::forward_as_tuple(member.first),
                           std::forward_as_tuple(std::move(member.second)));
      }
    } catch (...) {
      for (size_type i = 0; i < grown.size(); ++i) members_[i].second = std::move(grown[i].second);
      throw;
    }
    members_.swap(grown);
  }

  // Records the member just appended.
  void index_last() {
    if (slots_.empty()) {
      if (members_.size() > kIndexFrom) rebuild_index();
      return;
    }
    if (members_.size() * 2 > slots_.size()) {
      rebuild_index();
      return;
    }
    place(members_.size() - 1);
  }

  void rebuild_index() {
    if (members_.size() <= kIndexFrom) {
      slots_.clear();
      return;
    }
    size_type capacity = 64;
    while (capacity < members_.size() * 4) capacity *= 2;
    slots_.assign(capacity, kEmpty);
    for (size_type position = 0; position < members_.size(); ++position) place(position);
  }

  void place(size_type position) {
    const size_type mask = slots_.size() - 1;
    size_type slot = member_name_hash(name_of(members_[position])) & mask;
    while (slots_[slot] != kEmpty) slot = (slot + 1) & mask;
    slots_[slot] = position;
  }

  Container members_;
  std::vector<size_type> slots_;  // empty while the object is small
};

}  // namespace velk::json
