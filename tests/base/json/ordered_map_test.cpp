#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/value/json.hpp"
#include "base/value/ordered_map.hpp"

namespace velk::json {
namespace {

std::string name_of(int i) { return "m" + std::to_string(i); }

std::vector<std::string> names_in_order(const Json& object) {
  std::vector<std::string> names;
  for (const auto& [name, value] : object.items()) names.push_back(name);
  return names;
}

// Sizes on both sides of the size from which members are indexed.
constexpr int kSizes[] = {0, 1, 15, 16, 17, 100, 1000};

TEST(OrderedMap, KeepsInsertionOrderAndFindsEveryMember) {
  for (const int size : kSizes) {
    SCOPED_TRACE(size);
    Json object = Json::object();
    std::vector<std::string> expected;
    for (int i = size - 1; i >= 0; --i) {
      object[name_of(i)] = i;
      expected.push_back(name_of(i));
    }
    EXPECT_EQ(names_in_order(object), expected);
    for (int i = 0; i < size; ++i) {
      ASSERT_TRUE(object.contains(name_of(i)));
      EXPECT_EQ(object.at(name_of(i)), i);
    }
    EXPECT_FALSE(object.contains("absent"));
    EXPECT_EQ(object.find("absent"), object.end());
    EXPECT_EQ(object.count(name_of(size)), 0U);
  }
}

TEST(OrderedMap, RepeatedNameKeepsFirstPlaceAndTakesLaterValue) {
  for (const int size : kSizes) {
    SCOPED_TRACE(size);
    Json object = Json::object();
    for (int i = 0; i < size; ++i) object[name_of(i)] = i;
    object["first"] = 1;
    if (size > 0) object[name_of(0)] = "again";
    object["first"] = 2;
    EXPECT_EQ(object.size(), static_cast<std::size_t>(size) + 1);
    EXPECT_EQ(object["first"], 2);
    if (size > 0) {
      EXPECT_EQ(object.begin().key(), name_of(0));
      EXPECT_EQ(object[name_of(0)], "again");
    }
    // emplace and insert leave an existing member alone.
    EXPECT_FALSE(object.emplace("first", 3).second);
    EXPECT_EQ(object["first"], 2);
  }
}

TEST(OrderedMap, EraseKeepsTheOrderAndTheIndexOfTheRest) {
  for (const int size : kSizes) {
    if (size < 3) continue;
    SCOPED_TRACE(size);
    Json object = Json::object();
    for (int i = 0; i < size; ++i) object[name_of(i)] = i;
    EXPECT_EQ(object.erase(name_of(1)), 1U);
    EXPECT_EQ(object.erase(name_of(1)), 0U);
    object.erase(object.begin());
    std::vector<std::string> expected;
    for (int i = 2; i < size; ++i) expected.push_back(name_of(i));
    EXPECT_EQ(names_in_order(object), expected);
    for (int i = 2; i < size; ++i) EXPECT_EQ(object.at(name_of(i)), i);
    EXPECT_FALSE(object.contains(name_of(0)));
    EXPECT_FALSE(object.contains(name_of(1)));
    // Added after the erasures, a name is found where it was put.
    object[name_of(0)] = "back";
    EXPECT_EQ(object.back(), "back");
    EXPECT_EQ(object.at(name_of(0)), "back");
  }
}

TEST(OrderedMap, CopiesAndComparesMemberByMember) {
  Json object = Json::object();
  for (int i = 0; i < 100; ++i) object[name_of(i)] = i;
  Json copy = object;
  EXPECT_EQ(copy, object);
  copy[name_of(50)] = -1;
  EXPECT_NE(copy, object);
  EXPECT_EQ(object[name_of(50)], 50);
  EXPECT_EQ(copy.at(name_of(99)), 99);
  // The value type compares objects in member order, as nlohmann's ordered
  // map does; json_values_equal is the order-blind comparison.
  EXPECT_NE(Json::parse(R"({"a":1,"b":2})"), Json::parse(R"({"b":2,"a":1})"));
}

// A value that counts its copies.
struct Counted {
  static inline int copies = 0;
  int value = 0;
  Counted() = default;
  explicit Counted(int v) : value(v) {}
  Counted(const Counted& other) : value(other.value) { ++copies; }
  Counted(Counted&&) noexcept = default;
  Counted& operator=(const Counted& other) {
    value = other.value;
    ++copies;
    return *this;
  }
  Counted& operator=(Counted&&) noexcept = default;
  bool operator==(const Counted&) const = default;
  auto operator<=>(const Counted&) const = default;
};

// Growing the member list moves the values already there: an object whose
// members hold large values is not copied over again as it grows.
TEST(OrderedMap, GrowingMovesTheValuesItHolds) {
  OrderedMap<std::string, Counted> map;
  Counted::copies = 0;
  for (int i = 0; i < 1000; ++i) map.emplace(name_of(i), i);
  EXPECT_EQ(Counted::copies, 0);
  ASSERT_EQ(map.size(), 1000U);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(map.at(name_of(i)).value, i);
  EXPECT_EQ(map.begin()->first, "m0");
}

}  // namespace
}  // namespace velk::json
