// The bubble sort's passes, as seen by the comparison it is given.
#include "bubble.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<int, int>> calls;

// Ascending, with every call recorded.
bool RecordedAscending(int a, int b) {
  calls.emplace_back(a, b);
  return ascending(a, b);
}

TEST(Bubble, EveryPassComparesEveryNeighbourEarlierFirst) {
  calls.clear();
  int work[] = {3, 1, 2};
  bubble(work, 3, RecordedAscending);
  // Sorted after the first pass, yet the second pass still runs in full.
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{3, 1}, {3, 2}, {1, 2}, {2, 3}}));
  EXPECT_EQ(std::vector<int>(work, work + 3), (std::vector<int>{1, 2, 3}));
}

TEST(Bubble, TenNumbersTakeNinePassesOfNineComparisons) {
  for (std::vector<int> data : {std::vector<int>{2, 6, 4, 8, 10, 12, 89, 68, 45, 37},
                                std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}) {
    calls.clear();
    bubble(data.data(), 10, RecordedAscending);
    EXPECT_EQ(calls.size(), 81u);
  }
}

TEST(Bubble, NoComparisonForFewerThanTwoElements) {
  calls.clear();
  int one[] = {5};
  bubble(one, 1, RecordedAscending);
  bubble(nullptr, 0, RecordedAscending);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(one[0], 5);
}

struct SortCase {
  std::vector<int> data;
  Comparison compare;
  std::vector<int> sorted;
};

TEST(Bubble, SortsInTheOrderOfTheComparison) {
  const SortCase cases[] = {
      {{2, 6, 4, 8, 10, 12, 89, 68, 45, 37}, ascending, {2, 4, 6, 8, 10, 12, 37, 45, 68, 89}},
      {{2, 6, 4, 8, 10, 12, 89, 68, 45, 37}, descending, {89, 68, 45, 37, 12, 10, 8, 6, 4, 2}},
      {{5, -1, 5, 0, -1}, ascending, {-1, -1, 0, 5, 5}},
      {{5, -1, 5, 0, -1}, descending, {5, 5, 0, -1, -1}},
  };
  for (const SortCase& c : cases) {
    std::vector<int> work = c.data;
    bubble(work.data(), static_cast<int>(work.size()), c.compare);
    EXPECT_EQ(work, c.sorted);
  }
}

// Both comparisons are strict: equal neighbours are never exchanged.
TEST(Comparisons, StrictBothWays) {
  EXPECT_TRUE(ascending(2, 1));
  EXPECT_FALSE(ascending(1, 2));
  EXPECT_FALSE(ascending(3, 3));
  EXPECT_TRUE(descending(1, 2));
  EXPECT_FALSE(descending(2, 1));
  EXPECT_FALSE(descending(3, 3));
}

}  // namespace
