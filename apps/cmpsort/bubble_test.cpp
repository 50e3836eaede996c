// The bubble sort's passes, as seen by the comparison it is given.
#include "bubble.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <random>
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

// Both comparisons sort, checked against the standard library's sort: the
// lesson's arrays, duplicates, the ends of int, sorted and reversed input,
// and random arrays with many equal elements.
TEST(Bubble, SortsAsTheStandardSortDoes) {
  std::vector<std::vector<int>> inputs = {
      {2, 6, 4, 8, 10, 12, 89, 68, 45, 37},
      {5, -1, 5, 0, -1},
      {7, 7},
      {INT_MAX, INT_MIN, 0, -1, INT_MAX, INT_MIN},
      {1, 2, 3, 4, 5, 6},
      {6, 5, 4, 3, 2, 1},
  };
  std::mt19937 generator(21);
  for (int n = 2; n <= 40; n += 7) {
    std::vector<int> random(static_cast<std::size_t>(n));
    for (int& v : random) v = static_cast<int>(generator() % 9) - 4;
    inputs.push_back(random);
  }
  for (const std::vector<int>& input : inputs) {
    std::vector<int> up = input, down = input, want_up = input, want_down = input;
    bubble(up.data(), static_cast<int>(up.size()), ascending);
    bubble(down.data(), static_cast<int>(down.size()), descending);
    std::sort(want_up.begin(), want_up.end());
    std::sort(want_down.begin(), want_down.end(), std::greater<int>());
    EXPECT_EQ(up, want_up) << "ascending, " << input.size() << " elements";
    EXPECT_EQ(down, want_down) << "descending, " << input.size() << " elements";
  }
}

}  // namespace
