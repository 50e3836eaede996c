#include "sort_cases.h"

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>

#include "c_sorts.h"
#include "sorting.h"
#include "sorting_passes.h"

namespace bench {
namespace {

// Counts every comparison, exchange and shift, pass by pass.
struct Counting {
  Counts counts;
  Pass* current = nullptr;
  bool less(int x, int y) {
    ++current->comparisons;
    return x < y;
  }
  bool greater(int x, int y) {
    ++current->comparisons;
    return x > y;
  }
  void pass(int gap) {
    counts.passes.push_back(Pass{gap, 0, 0, 0});
    current = &counts.passes.back();
  }
  void exchanged() { ++current->exchanges; }
  void shifted() { ++current->shifts; }
  Counts finish() {
    for (const Pass& p : counts.passes) {
      counts.comparisons += p.comparisons;
      counts.exchanges += p.exchanges;
      counts.shifts += p.shifts;
    }
    return counts;
  }
};

int* exchange_ascending(int* a, int n) { return ExchangeSort(a, n, true); }
int* c_exchange_ascending(int* a, int n) { return c_exchange_sort(a, n, 1); }

template <int* (*Method)(int*, int, Counting&)>
Counts counted(std::vector<int>& a) {
  Counting probe;
  Method(a.data(), static_cast<int>(a.size()), probe);
  return probe.finish();
}

int* exchange_counted(int* a, int n, Counting& p) { return sorting::ExchangeSort(a, n, true, p); }
int* bubble_counted(int* a, int n, Counting& p) { return sorting::BubbleSort(a, n, p); }
int* cocktail_counted(int* a, int n, Counting& p) { return sorting::cocktail_sort(a, n, p); }
int* insertion_counted(int* a, int n, Counting& p) { return sorting::InsertionSort(a, n, p); }
int* selection_counted(int* a, int n, Counting& p) { return sorting::SelectionSort(a, n, p); }
int* shell_counted(int* a, int n, Counting& p) { return sorting::ShellSort(a, n, p); }

// Pairs i < j out of the given order: what every sort that only trades
// neighbours must trade, one exchange each. Counted by merging.
std::int64_t inversions(std::vector<int> a, Order order) {
  if (order == Order::descending)
    for (int& v : a) v = ~v;  // -v - 1: reverses the order, keeps ties, cannot overflow
  std::vector<int> scratch(a.size());
  std::int64_t total = 0;
  for (std::size_t width = 1; width < a.size(); width *= 2) {
    for (std::size_t lo = 0; lo < a.size(); lo += 2 * width) {
      std::size_t mid = std::min(lo + width, a.size()), hi = std::min(lo + 2 * width, a.size());
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) {
        if (a[j] < a[i]) {
          total += static_cast<std::int64_t>(mid - i);
          scratch[k++] = a[j++];
        } else {
          scratch[k++] = a[i++];
        }
      }
      while (i < mid) scratch[k++] = a[i++];
      while (j < hi) scratch[k++] = a[j++];
    }
    a.swap(scratch);
  }
  return total;
}

// Keys after the first that are larger than everything before them: in a
// descending insertion they go to the front, and their inner loop ends on
// the index, not on a comparison.
std::int64_t new_maxima(const std::vector<int>& a) {
  std::int64_t count = 0;
  for (std::size_t j = 1, best = 0; j < a.size(); ++j) {
    if (a[j] > a[best]) {
      ++count;
      best = j;
    }
  }
  return count;
}

struct Report {
  std::ostringstream text;
  template <typename A, typename B>
  void expect_eq(const char* what, A got, B want) {
    if (static_cast<std::int64_t>(got) != static_cast<std::int64_t>(want))
      text << what << ": " << got << ", the passes imply " << want << "; ";
  }
  void expect(bool ok, const std::string& what) {
    if (!ok) text << what << "; ";
  }
};

// Every pass over neighbours compares n - 1 pairs.
void each_pass_compares(Report& r, const Counts& c, std::int64_t n) {
  for (std::size_t i = 0; i < c.passes.size(); ++i)
    if (c.passes[i].comparisons != std::max<std::int64_t>(n - c.passes[i].gap, 0)) {
      r.expect(false, "pass " + std::to_string(i + 1) + " made " +
                          std::to_string(c.passes[i].comparisons) + " comparisons");
      return;
    }
}

}  // namespace

const std::vector<Sort>& sorts() {
  static const std::vector<Sort> all = {
      {"ExchangeSort", Order::ascending, false, exchange_ascending, c_exchange_ascending,
       counted<exchange_counted>},
      {"BubbleSort", Order::descending, true, BubbleSort, c_bubble_sort, counted<bubble_counted>},
      {"cocktail_sort", Order::ascending, true, cocktail_sort, c_cocktail_sort,
       counted<cocktail_counted>},
      {"InsertionSort", Order::descending, false, InsertionSort, c_insertion_sort,
       counted<insertion_counted>},
      {"SelectionSort", Order::descending, false, SelectionSort, c_selection_sort,
       counted<selection_counted>},
      {"ShellSort", Order::descending, true, ShellSort, c_shell_sort, counted<shell_counted>},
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
  std::mt19937 gen(20170310u + static_cast<unsigned>(n));
  for (int i = 0; i < n; ++i) {
    switch (input) {
      case Input::random:
        a[i] = static_cast<int>(gen());  // the whole int range, signs mixed
        break;
      case Input::ascending: a[i] = i; break;
      case Input::descending: a[i] = n - i; break;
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

std::string check_counts(const Sort& sort, const std::vector<int>& input,
                         const std::vector<int>& output, const Counts& c) {
  Report r;
  const std::int64_t n = static_cast<std::int64_t>(input.size());
  const std::int64_t passes = static_cast<std::int64_t>(c.passes.size());
  std::vector<int> reference = input;
  if (sort.order == Order::ascending)
    std::sort(reference.begin(), reference.end());
  else
    std::sort(reference.begin(), reference.end(), std::greater<int>());
  r.expect(output == reference, "the result is not the input in order");
  const std::string name = sort.name;
  const std::int64_t inv = inversions(input, sort.order);
  if (name == "ExchangeSort") {
    r.expect_eq("passes", passes, n);
    r.expect_eq("comparisons", c.comparisons, n * (n - 1));
    r.expect_eq("exchanges", c.exchanges, inv);
  } else if (name == "BubbleSort") {
    each_pass_compares(r, c, n);
    r.expect_eq("exchanges", c.exchanges, inv);
    for (std::int64_t i = 0; i + 1 < passes; ++i)
      r.expect(c.passes[i].exchanges > 0, "went on after a pass without exchanges");
    r.expect(passes == n || (passes > 0 && c.passes.back().exchanges == 0),
             "stopped before a pass without exchanges");
  } else if (name == "cocktail_sort") {
    each_pass_compares(r, c, n);
    r.expect_eq("exchanges", c.exchanges, inv);
    r.expect(passes % 2 == 0 && passes >= 2, "the passes do not come in cycles of two");
    for (std::int64_t i = 0; i + 2 < passes; i += 2)
      r.expect(c.passes[i].exchanges + c.passes[i + 1].exchanges > 0,
               "went on after a cycle without exchanges");
    if (passes >= 2)
      r.expect(c.passes[passes - 1].exchanges + c.passes[passes - 2].exchanges == 0,
               "stopped after a cycle with exchanges");
  } else if (name == "InsertionSort") {
    r.expect_eq("passes", passes, std::max<std::int64_t>(n - 1, 0));
    r.expect_eq("shifts", c.shifts, inv);
    r.expect_eq("comparisons", c.comparisons, c.shifts + std::max<std::int64_t>(n - 1, 0) -
                                                  new_maxima(input));
    r.expect_eq("exchanges", c.exchanges, 0);
  } else if (name == "SelectionSort") {
    r.expect_eq("passes", passes, std::max<std::int64_t>(n - 1, 0));
    r.expect_eq("comparisons", c.comparisons, n * (n - 1) / 2);
    r.expect_eq("exchanges", c.exchanges, std::max<std::int64_t>(n - 1, 0));
  } else if (name == "ShellSort") {
    // The gaps: (d + 1) / 2 from d = n, before every pass; once at 1, passes
    // go on until one of them exchanges nothing.
    std::int64_t d = n;
    bool at_one_clean = false;
    for (std::int64_t i = 0; i < passes; ++i) {
      std::int64_t want_gap = (d + 1) / 2;
      d = want_gap;
      if (c.passes[i].gap != want_gap) {
        r.expect(false, "pass " + std::to_string(i + 1) + " used gap " +
                            std::to_string(c.passes[i].gap) + ", not " + std::to_string(want_gap));
        break;
      }
      at_one_clean = d <= 1 && c.passes[i].exchanges == 0;
      r.expect(!at_one_clean || i + 1 == passes, "went on after a clean pass at gap 1");
    }
    r.expect(at_one_clean, "did not end with a clean pass at gap 1");
    each_pass_compares(r, c, n);
  }
  return r.text.str();
}

}  // namespace bench
