/*
 * Supplies the sort benchmark with its table of sorts, its reproducible inputs and the results to
 * compare against. Each table entry pairs a C++ function with its C build under one signature, and
 * its order and early-stop flag steer expected and sizes_for. The tables are static locals, built
 * on first use and alive until the program ends, so callers may hold references to their entries.
 */
#include "sort_cases.h"

#include <algorithm>
#include <functional>
#include <random>

#include "c_sorts.h"
#include "sorting.h"

namespace bench {
namespace {

// These two fix the third argument to ascending, so that exchange sort fits the two-argument
// pointers in Sort.
int* exchange_ascending(int* a, int n) { return ExchangeSort(a, n, true); }
int* c_exchange_ascending(int* a, int n) { return c_exchange_sort(a, n, true); }

}  // namespace

const std::vector<Sort>& sorts() {
  static const std::vector<Sort> all = {
      {"ExchangeSort", Order::ascending, false, exchange_ascending, c_exchange_ascending},
      {"BubbleSort", Order::descending, true, BubbleSort, c_bubble_sort},
      {"cocktail_sort", Order::ascending, true, cocktail_sort, c_cocktail_sort},
      {"InsertionSort", Order::descending, false, InsertionSort, c_insertion_sort},
      {"SelectionSort", Order::descending, false, SelectionSort, c_selection_sort},
      {"ShellSort", Order::descending, true, ShellSort, c_shell_sort},
  };
  return all;
}

const char* input_name(Input input) {
  switch (input) {
    case Input::random: return "random";
    case Input::ascending: return "ascending";
    case Input::descending: return "descending";
    case Input::few_distinct: return "few_distinct";
  }
  return "?";
}

const std::vector<Input>& inputs() {
  static const std::vector<Input> all = {Input::random, Input::ascending, Input::descending,
                                         Input::few_distinct};
  return all;
}

std::vector<int> make_input(Input input, int n) {
  std::vector<int> a(static_cast<std::size_t>(n));
  // Seeding with the size repeats the numbers for the same n but varies them between sizes.
  std::mt19937 gen(20170310u + static_cast<unsigned>(n));
  for (int i = 0; i < n; ++i) {
    switch (input) {
      case Input::random:
        a[i] = static_cast<int>(gen());  // the whole int range, signs mixed
        break;
      case Input::ascending: a[i] = i; break;
      // Runs from n down to 1: n = 3 gives 3, 2, 1.
      case Input::descending: a[i] = n - i; break;
      // Only the values 0 to 7 occur, so larger arrays are full of duplicates.
      case Input::few_distinct: a[i] = static_cast<int>(gen() % 8); break;
    }
  }
  return a;
}

std::vector<int> sizes_for(const Sort& sort) {
  std::vector<int> sizes = {100, 1000, 10000};
  if (sort.stops_early) sizes.push_back(30000);
  return sizes;
}

std::vector<int> expected(const Sort& sort, std::vector<int> input) {
  if (sort.order == Order::ascending)
    std::sort(input.begin(), input.end());
  else
    std::sort(input.begin(), input.end(), std::greater<int>());
  return input;
}

}  // namespace bench
