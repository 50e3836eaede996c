// The six sorting functions: the order each produces, and the passes each
// makes, watched through a probe that counts.
#include "sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "sorting_passes.h"

namespace {

using Numbers = std::vector<int>;

// The six functions as the program calls them.
enum class Sort { exchange_asc, exchange_desc, bubble, cocktail, insertion, selection, shell };

const char* name_of(Sort s) {
  switch (s) {
    case Sort::exchange_asc: return "ExchangeSort ascending";
    case Sort::exchange_desc: return "ExchangeSort descending";
    case Sort::bubble: return "BubbleSort";
    case Sort::cocktail: return "cocktail_sort";
    case Sort::insertion: return "InsertionSort";
    case Sort::selection: return "SelectionSort";
    case Sort::shell: return "ShellSort";
  }
  return "?";
}

bool ascending(Sort s) { return s == Sort::exchange_asc || s == Sort::cocktail; }

int* run(Sort s, int* a, int n) {
  switch (s) {
    case Sort::exchange_asc: return ExchangeSort(a, n, true);
    case Sort::exchange_desc: return ExchangeSort(a, n, false);
    case Sort::bubble: return BubbleSort(a, n);
    case Sort::cocktail: return cocktail_sort(a, n);
    case Sort::insertion: return InsertionSort(a, n);
    case Sort::selection: return SelectionSort(a, n);
    case Sort::shell: return ShellSort(a, n);
  }
  return nullptr;
}

const Sort kAll[] = {Sort::exchange_asc, Sort::exchange_desc, Sort::bubble, Sort::cocktail,
                     Sort::insertion,    Sort::selection,     Sort::shell};

// ---- The order produced -------------------------------------------------

struct OrderCase {
  const char* name;
  Numbers input;
  Numbers up;    // what the ascending functions give
  Numbers down;  // what the descending ones give
};

void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class Order : public testing::TestWithParam<OrderCase> {};

TEST_P(Order, EveryFunctionGivesItsOwnOrderInPlace) {
  const OrderCase& c = GetParam();
  for (Sort s : kAll) {
    // An exact-size heap block, so that a read past either end is caught.
    Numbers a = c.input;
    int* before = a.data();
    int* result = run(s, a.data(), static_cast<int>(a.size()));
    EXPECT_EQ(result, before) << c.name << ", " << name_of(s);
    EXPECT_EQ(a, ascending(s) ? c.up : c.down) << c.name << ", " << name_of(s);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arrays, Order,
    testing::ValuesIn(std::vector<OrderCase>{
        {"one element", {42}, {42}, {42}},
        {"3 1 2", {3, 1, 2}, {1, 2, 3}, {3, 2, 1}},
        {"negatives by signed value", {-5, 0, 7}, {-5, 0, 7}, {7, 0, -5}},
        {"repeated numbers", {2, 5, 2}, {2, 2, 5}, {5, 2, 2}},
        {"already descending", {9, 6, 4, 1, -3}, {-3, 1, 4, 6, 9}, {9, 6, 4, 1, -3}},
        {"already ascending", {-3, 1, 4, 6, 9}, {-3, 1, 4, 6, 9}, {9, 6, 4, 1, -3}},
        {"all equal", {7, 7, 7, 7}, {7, 7, 7, 7}, {7, 7, 7, 7}},
        {"extremes of int",
         {0, 2147483647, -2147483647 - 1, -1},
         {-2147483647 - 1, -1, 0, 2147483647},
         {2147483647, 0, -1, -2147483647 - 1}},
    }));

TEST(Order, RandomArraysMatchTheReferenceOrder) {
  std::mt19937 random(20170310);
  for (int n : {2, 5, 10, 11, 16, 33, 100}) {
    for (int round = 0; round < 20; ++round) {
      std::uniform_int_distribution<int> value(round % 2 ? -5 : -1000, round % 2 ? 5 : 1000);
      Numbers input(n);
      for (int& x : input) x = value(random);
      Numbers up = input, down = input;
      std::sort(up.begin(), up.end());
      std::sort(down.begin(), down.end(), std::greater<int>());
      for (Sort s : kAll) {
        Numbers a = input;
        run(s, a.data(), n);
        ASSERT_EQ(a, ascending(s) ? up : down) << name_of(s) << ", n = " << n << ", round " << round;
      }
    }
  }
}

TEST(Order, NoCountLeavesTheArrayUnreadAndUntouched) {
  for (Sort s : kAll) {
    // A null array: any element read would fault.
    EXPECT_EQ(run(s, nullptr, 0), nullptr) << name_of(s);
    Numbers a = {3, 1, 2};
    for (int n : {-1, -3, -2147483647 - 1}) {
      EXPECT_EQ(run(s, a.data(), n), a.data()) << name_of(s) << ", n = " << n;
      EXPECT_EQ(a, (Numbers{3, 1, 2})) << name_of(s) << ", n = " << n;
    }
  }
}

TEST(Order, OnlyTheGivenCountIsSorted) {
  for (Sort s : kAll) {
    Numbers a = {3, 1, 2, -9, 99};
    run(s, a.data(), 3);
    EXPECT_EQ(Numbers(a.begin() + 3, a.end()), (Numbers{-9, 99})) << name_of(s);
  }
}

// ---- The passes ----------------------------------------------------------

// Counts everything a sort does, and keeps the array as it was at the start
// of every pass together with the gap of that pass.
class Counter {
 public:
  Counter(const int* a, int n) : a_(a), n_(n) {}

  bool less(int x, int y) {
    ++comparisons;
    return x < y;
  }
  bool greater(int x, int y) {
    ++comparisons;
    return x > y;
  }
  void pass(int gap) {
    gaps.push_back(gap);
    starts.push_back(n_ > 0 ? Numbers(a_, a_ + n_) : Numbers{});
  }
  void exchanged() { ++exchanges; }
  void shifted() { ++shifts; }

  long comparisons = 0;
  long exchanges = 0;
  long shifts = 0;
  std::vector<int> gaps;        // one per pass
  std::vector<Numbers> starts;  // the array at the start of each pass

 private:
  const int* a_;
  int n_;
};

Numbers descending(int n) {
  Numbers a(n);
  for (int i = 0; i < n; ++i) a[i] = n - i;
  return a;
}

Numbers ascending_numbers(int n) {
  Numbers a(n);
  for (int i = 0; i < n; ++i) a[i] = i + 1;
  return a;
}

TEST(Passes, ExchangeSortAlwaysMakesNPassesOfNMinusOneComparisons) {
  for (const Numbers& input : {Numbers{}, Numbers{5}, descending(7), ascending_numbers(7),
                               Numbers{2, 5, 2, 8, -1, 0}}) {
    const long n = static_cast<long>(input.size());
    for (bool asc : {true, false}) {
      Numbers a = input;
      Counter probe(a.data(), static_cast<int>(n));
      sorting::ExchangeSort(a.data(), static_cast<int>(n), asc, probe);
      EXPECT_EQ(probe.comparisons, n * (n - 1)) << "n = " << n << (asc ? " asc" : " desc");
      EXPECT_EQ(probe.gaps.size(), static_cast<std::size_t>(n)) << "n = " << n;
    }
  }
  // In order already: all passes still made, nothing exchanged.
  Numbers a = descending(6);
  Counter probe(a.data(), 6);
  sorting::ExchangeSort(a.data(), 6, false, probe);
  EXPECT_EQ(probe.gaps.size(), 6u);
  EXPECT_EQ(probe.exchanges, 0);
  EXPECT_EQ(a, descending(6));
}

TEST(Passes, BubbleSortStopsAfterThePassThatExchangesNothing) {
  // Descending already: one whole pass, no exchange.
  Numbers a = descending(8);
  Counter once(a.data(), 8);
  sorting::BubbleSort(a.data(), 8, once);
  EXPECT_EQ(once.gaps.size(), 1u);
  EXPECT_EQ(once.comparisons, 7);
  EXPECT_EQ(once.exchanges, 0);

  // Ascending: the smallest number needs n - 1 passes to reach the back,
  // then a clean pass; every pass spans the whole array.
  Numbers b = ascending_numbers(5);
  Counter full(b.data(), 5);
  sorting::BubbleSort(b.data(), 5, full);
  EXPECT_EQ(full.gaps.size(), 5u);
  EXPECT_EQ(full.comparisons, 5 * 4);
  EXPECT_EQ(full.exchanges, 5 * 4 / 2);
  ASSERT_GE(full.starts.size(), 2u);
  EXPECT_EQ(full.starts[1], (Numbers{2, 3, 4, 5, 1}));  // one place per pass
}

TEST(Passes, CocktailSortRunsBackwardThenForwardUntilACleanCycle) {
  // Backward first: the 1 at the back comes to the front in the first pass.
  Numbers a = {2, 3, 1};
  Counter probe(a.data(), 3);
  sorting::cocktail_sort(a.data(), 3, probe);
  ASSERT_EQ(probe.starts.size(), 4u);  // two cycles of two passes
  EXPECT_EQ(probe.starts[1], (Numbers{1, 2, 3}));
  EXPECT_EQ(probe.comparisons, 4 * 2);  // no bound shrinks
  EXPECT_EQ(probe.exchanges, 2);

  // In order already: one cycle, both passes over the whole array.
  Numbers b = ascending_numbers(6);
  Counter clean(b.data(), 6);
  sorting::cocktail_sort(b.data(), 6, clean);
  EXPECT_EQ(clean.gaps.size(), 2u);
  EXPECT_EQ(clean.comparisons, 2 * 5);
}

TEST(Passes, InsertionSortShiftsOnlyStrictlySmallerNumbers) {
  // Descending already: one comparison per element, nothing moves.
  Numbers a = descending(6);
  Counter probe(a.data(), 6);
  sorting::InsertionSort(a.data(), 6, probe);
  EXPECT_EQ(probe.gaps.size(), 5u);
  EXPECT_EQ(probe.comparisons, 5);
  EXPECT_EQ(probe.shifts, 0);

  // Equal numbers are not shifted past each other.
  Numbers b = {4, 4, 4};
  Counter equal(b.data(), 3);
  sorting::InsertionSort(b.data(), 3, equal);
  EXPECT_EQ(equal.shifts, 0);

  // Ascending: every element travels to the front.
  Numbers c = ascending_numbers(5);
  Counter worst(c.data(), 5);
  sorting::InsertionSort(c.data(), 5, worst);
  EXPECT_EQ(worst.shifts, 5 * 4 / 2);
  EXPECT_EQ(worst.comparisons, 5 * 4 / 2);
}

TEST(Passes, SelectionSortAlwaysRunsItsFullLoops) {
  for (const Numbers& input : {descending(6), ascending_numbers(6), Numbers{2, 5, 2, 5, 2, 5}}) {
    Numbers a = input;
    Counter probe(a.data(), 6);
    sorting::SelectionSort(a.data(), 6, probe);
    EXPECT_EQ(probe.gaps.size(), 5u);
    EXPECT_EQ(probe.comparisons, 6 * 5 / 2);
    EXPECT_EQ(probe.exchanges, 5);  // also when the smallest is already in place
  }
  // The first of equal smallest numbers is taken: 1 at index 0 goes to the
  // back, the one at index 1 stays for the next step.
  Numbers b = {1, 1, 3};
  Counter probe(b.data(), 3);
  sorting::SelectionSort(b.data(), 3, probe);
  ASSERT_EQ(probe.starts.size(), 2u);
  EXPECT_EQ(probe.starts[1], (Numbers{3, 1, 1}));
}

struct GapCase {
  const char* name;
  Numbers input;
  std::vector<int> gaps;
};

void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class ShellGaps : public testing::TestWithParam<GapCase> {};

TEST_P(ShellGaps, GapHalvesBeforeEveryPassAndStaysAtOne) {
  const GapCase& c = GetParam();
  Numbers a = c.input;
  const int n = static_cast<int>(a.size());
  Counter probe(a.data(), n);
  sorting::ShellSort(a.data(), n, probe);
  EXPECT_EQ(probe.gaps, c.gaps) << c.name;
  long expected = 0;
  for (int d : probe.gaps) expected += std::max(0, n - d);  // each element once per pass
  EXPECT_EQ(probe.comparisons, expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Arrays, ShellGaps,
    testing::ValuesIn(std::vector<GapCase>{
        // Nothing to sort: the one pass is still made, with no comparison.
        {"empty", {}, {0}},
        {"one element", {4}, {1}},
        {"n = 2 starts at gap 1", {2, 1}, {1}},
        {"n = 2 with an exchange", {1, 2}, {1, 1}},
        {"n = 10 descending: 5, 3, 2, 1", descending(10), {5, 3, 2, 1}},
        // The gap-1 passes repeat until one of them exchanges nothing.
        {"n = 10 ascending", ascending_numbers(10), {5, 3, 2, 1, 1}},
    }));

TEST(Passes, ShellSortComparesOnlyOnceAGapApartWithinAPass) {
  // 2 9 1 0 5: the gap-3 pass exchanges nothing; in the gap-2 pass the 5
  // moves one gap forward, past the 1, and no further in that pass, although
  // it is larger than the 2 a gap before it.
  Numbers a = {2, 9, 1, 0, 5};
  Counter probe(a.data(), 5);
  sorting::ShellSort(a.data(), 5, probe);
  EXPECT_EQ(probe.gaps, (std::vector<int>{3, 2, 1, 1}));
  ASSERT_EQ(probe.starts.size(), 4u);
  EXPECT_EQ(probe.starts[1], (Numbers{2, 9, 1, 0, 5}));
  EXPECT_EQ(probe.starts[2], (Numbers{2, 9, 5, 0, 1}));
  EXPECT_EQ(a, (Numbers{9, 5, 2, 1, 0}));
}

}  // namespace
