// The six sorts of the workbench, each beside the same source compiled as
// C, on four kinds of input and growing sizes. Every case reports its time
// per sort, and fails when either build's result is not the input in the
// sort's order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "sort_cases.h"

namespace {

// Small arrays are sorted several copies at a time, so that one timed
// stretch is long against the clock's own cost; the copies are laid out
// before the clock starts.
int copies_for(int n) { return std::max(1, 4096 / n); }

using Method = int* (*)(int*, int);

// Sorts every copy afresh and returns the seconds it took for all of them.
double timed(Method method, const std::vector<int>& numbers, std::vector<int>& work, int copies) {
  const int n = static_cast<int>(numbers.size());
  for (int k = 0; k < copies; ++k) std::copy(numbers.begin(), numbers.end(), work.begin() + k * n);
  auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < copies; ++k) benchmark::DoNotOptimize(method(work.data() + k * n, n));
  benchmark::ClobberMemory();
  auto stop = std::chrono::steady_clock::now();
  return std::chrono::duration<double>(stop - start).count();
}

// The workbench's function and its C build take turns within every
// iteration, twice, so that a change in the machine's load touches both
// alike. The reported time is the workbench's;
// the C time and the ratio stand beside it as counters. An iteration sorts
// `copies` arrays twice with each; us_per_sort and c_us_per_sort are per
// array.
void run_case(benchmark::State& state, const bench::Sort& sort, bench::Input input, int n) {
  const std::vector<int> numbers = bench::make_input(input, n);
  const std::vector<int> want = bench::expected(sort, numbers);
  std::string fault;

  const int copies = copies_for(n);
  std::vector<int> work(static_cast<std::size_t>(n) * copies);
  double workbench_total = 0, c_total = 0;
  std::vector<double> ratios;
  auto check = [&](const char* who) {
    if (!std::equal(want.begin(), want.end(), work.begin()))
      fault = std::string(who) + "'s result is not the input in order; ";
  };
  for (auto _ : state) {
    // Both orders in every iteration, so that going first or second
    // favours neither.
    double w = timed(sort.workbench, numbers, work, copies);
    check("the workbench");
    double c = timed(sort.baseline, numbers, work, copies);
    check("the C build");
    c += timed(sort.baseline, numbers, work, copies);
    w += timed(sort.workbench, numbers, work, copies);
    check("the workbench");
    ratios.push_back(w / c);
    workbench_total += w;
    c_total += c;
    state.SetIterationTime(w / 2);
  }
  if (!fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  const double iterations = static_cast<double>(state.iterations());
  const double sorts = iterations * copies * 2;
  state.counters["us_per_sort"] = workbench_total / sorts * 1e6;
  state.counters["c_us_per_sort"] = c_total / sorts * 1e6;
  state.counters["copies"] = copies;
  // The median of the iterations' ratios: one iteration disturbed by the
  // machine's other work does not decide it.
  std::sort(ratios.begin(), ratios.end());
  const std::size_t mid = ratios.size() / 2;
  state.counters["ratio"] =
      ratios.size() % 2 ? ratios[mid] : (ratios[mid - 1] + ratios[mid]) / 2;
  state.counters["n"] = n;
}

// The seconds of one sort by the workbench's function, for the plan.
double once(const bench::Sort& sort, bench::Input input, int n) {
  const std::vector<int> numbers = bench::make_input(input, n);
  std::vector<int> work(numbers.size());
  return timed(sort.workbench, numbers, work, 1);
}

}  // namespace

int main(int argc, char** argv) {
  for (const bench::Sort& sort : bench::sorts()) {
    for (bench::Input input : bench::inputs()) {
      for (int n : bench::sizes_for(sort)) {
        std::string name =
            std::string(sort.name) + "/" + bench::input_name(input) + "/" + std::to_string(n);
        auto* b = benchmark::RegisterBenchmark(name.c_str(), [&sort, input, n](benchmark::State& s) {
          run_case(s, sort, input, n);
        });
        b->UseManualTime()->Unit(benchmark::kMicrosecond);
        // A case whose one sort lasts more than 20 ms the library would
        // time once or twice; three iterations give its ratio a median that
        // one burst of the machine's other work cannot decide.
        if (once(sort, input, n) > 0.02) b->Iterations(3);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
