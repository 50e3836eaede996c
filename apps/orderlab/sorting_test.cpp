// The six sorting functions, through what they leave in the array: the
// order each produces, in place, over exactly the count it is given.
#include "sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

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
  // Reached only by a value outside the enumerators, since each case returns.
  return "?";
}

// Chooses the expected array in the tests: ExchangeSort with ASC true and cocktail_sort are
// compared with the ascending one, the rest with the descending one.
bool ascending(Sort s) { return s == Sort::exchange_asc || s == Sort::cocktail; }

// Hands back the pointer the sort itself returned, so a test can check that it equals the array
// passed in; the nullptr at the end is for a value with no case.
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

// The tests loop over this list, so a new enumerator missing here would be skipped without any
// failure.
const Sort kAll[] = {Sort::exchange_asc, Sort::exchange_desc, Sort::bubble, Sort::cocktail,
                     Sort::insertion,    Sort::selection,     Sort::shell};

// ---- The order produced -------------------------------------------------

struct OrderCase {
  const char* name;
  Numbers input;
  Numbers up;    // what the ascending functions give
  Numbers down;  // what the descending ones give
};

// GoogleTest finds this by argument-dependent lookup and prints a parameter by its name instead of
// dumping its bytes.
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

// In the last case a comparison made by subtraction would fail, because 2147483647 - (-1) does not
// fit in an int.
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

// Compares every sort with std::sort over odd and even sizes, 20 arrays each; the constant seed
// starts the generator from the same state on each run.
TEST(Order, RandomArraysMatchTheReferenceOrder) {
  std::mt19937 random(20170310);
  for (int n : {2, 5, 10, 11, 16, 33, 100}) {
    for (int round = 0; round < 20; ++round) {
      // Odd rounds draw from the 11 values -5 to 5, so arrays of 16, 33 or 100 must hold
      // duplicates; even rounds spread over -1000 to 1000.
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
    // The last count is the smallest int, for which a plain n - 1 would overflow.
    for (int n : {-1, -3, -2147483647 - 1}) {
      EXPECT_EQ(run(s, a.data(), n), a.data()) << name_of(s) << ", n = " << n;
      EXPECT_EQ(a, (Numbers{3, 1, 2})) << name_of(s) << ", n = " << n;
    }
  }
}

// The tail shows a sort that runs too far: an ascending one taking a fourth element would bring -9
// to the front, a descending one taking all five would bring 99 there.
TEST(Order, OnlyTheGivenCountIsSorted) {
  for (Sort s : kAll) {
    Numbers a = {3, 1, 2, -9, 99};
    run(s, a.data(), 3);
    EXPECT_EQ(Numbers(a.begin() + 3, a.end()), (Numbers{-9, 99})) << name_of(s);
  }
}

}  // namespace
