// The six sorts of the workbench, each beside its plain C version, on four
// kinds of input and growing sizes. Every case reports its time per sort
// and the comparisons, exchanges, shifts and passes of one run, counted by
// running the workbench's own code under a counting probe and checked
// against what its passes imply.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "sort_cases.h"

namespace {

// Small arrays are sorted several copies at a time, so that one timed
// stretch is long against the clock's own cost; the copies are laid out
// before the clock starts.
int copies_for(int n) { return std::max(1, 4096 / n); }

// One counted run per sort, input and size, shared by the workbench case
// and its C baseline (the library calls a case several times over).
struct Observed {
  std::vector<int> result;
  bench::Counts counts;
  std::size_t passes = 0;
  std::string fault;
};

std::map<std::string, Observed> seen_runs;

std::string key_of(const bench::Sort& sort, bench::Input input, int n) {
  return std::string(sort.name) + "/" + bench::input_name(input) + "/" + std::to_string(n);
}

const Observed& observe(const bench::Sort& sort, bench::Input input, int n,
                        const std::vector<int>& numbers) {
  std::map<std::string, Observed>& seen = seen_runs;
  std::string key = key_of(sort, input, n);
  auto found = seen.find(key);
  if (found != seen.end()) return found->second;
  Observed o;
  o.result = numbers;
  o.counts = sort.count(o.result);
  o.fault = bench::check_counts(sort, numbers, o.result, o.counts);
  o.passes = o.counts.passes.size();
  o.counts.passes.clear();
  return seen.emplace(key, std::move(o)).first->second;
}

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

// The workbench's function and its C version take turns within every
// iteration, twice, so that a change in the machine's load touches both
// alike. The reported time is the workbench's;
// the C time and the ratio stand beside it as counters. An iteration sorts
// `copies` arrays twice with each; us_per_sort and c_us_per_sort are per
// array.
void run_case(benchmark::State& state, const bench::Sort& sort, bench::Input input, int n) {
  const std::vector<int> numbers = bench::make_input(input, n);
  const Observed& seen = observe(sort, input, n, numbers);
  std::string fault = seen.fault;

  const int copies = copies_for(n);
  std::vector<int> work(static_cast<std::size_t>(n) * copies);
  double workbench_total = 0, c_total = 0;
  std::vector<double> ratios;
  auto check = [&](const char* who) {
    if (!std::equal(seen.result.begin(), seen.result.end(), work.begin()))
      fault = std::string(who) + "'s result differs from the counted run's; ";
  };
  for (auto _ : state) {
    // Both orders in every iteration, so that going first or second
    // favours neither.
    double w = timed(sort.workbench, numbers, work, copies);
    check("the workbench");
    double c = timed(sort.baseline, numbers, work, copies);
    check("the C version");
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
  const bench::Counts& counts = seen.counts;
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
  state.counters["comparisons"] = static_cast<double>(counts.comparisons);
  state.counters["exchanges"] = static_cast<double>(counts.exchanges);
  state.counters["shifts"] = static_cast<double>(counts.shifts);
  state.counters["passes"] = static_cast<double>(seen.passes);
  state.counters["n"] = n;
}

// What the passes of each sort imply, as bench::check_counts works it out.
const char* rule(const std::string& name) {
  if (name == "ExchangeSort") return "n passes; n(n-1) comparisons; exchanges = inversions";
  if (name == "BubbleSort")
    return "n-1 comparisons a pass; exchanges = inversions; ends after the first pass without "
           "exchanges or after n passes";
  if (name == "cocktail_sort")
    return "cycles of two passes of n-1 comparisons; exchanges = inversions; ends after the "
           "first cycle without exchanges";
  if (name == "InsertionSort")
    return "n-1 passes; shifts = inversions; comparisons = shifts + n-1 - new maxima";
  if (name == "SelectionSort") return "n-1 passes; n(n-1)/2 comparisons; n-1 exchanges";
  return "gaps (d+1)/2 from n; n-gap comparisons a pass; ends on the first pass at gap 1 "
         "without exchanges";
}

// The count table of every case that ran, as Markdown; false when a count
// disagrees with the passes.
bool write_counts(const std::string& path) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  std::fprintf(out,
               "# Sort counts\n\nOne run of each sorting function of the workbench, counted by "
               "a probe inside the same code the program runs (`sorting_passes.h`), and "
               "checked against what its passes imply, worked out from the input alone "
               "(inversions by a merge count, new maxima by a scan). ExchangeSort runs "
               "ascending.\n\n| sort | what the passes imply |\n|---|---|\n");
  for (const bench::Sort& sort : bench::sorts()) std::fprintf(out, "| %s | %s |\n", sort.name, rule(sort.name));
  std::fprintf(out, "\n| sort | input | n | passes | comparisons | exchanges | shifts | check |\n"
                    "|---|---|---:|---:|---:|---:|---:|---|\n");
  bool agree = true;
  for (const bench::Sort& sort : bench::sorts())
    for (bench::Input input : bench::inputs())
      for (int n : bench::sizes_for(sort)) {
        auto found = seen_runs.find(key_of(sort, input, n));
        if (found == seen_runs.end()) continue;
        const Observed& o = found->second;
        agree = agree && o.fault.empty();
        std::fprintf(out, "| %s | %s | %d | %zu | %lld | %lld | %lld | %s |\n", sort.name,
                     bench::input_name(input), n, o.passes,
                     static_cast<long long>(o.counts.comparisons),
                     static_cast<long long>(o.counts.exchanges),
                     static_cast<long long>(o.counts.shifts),
                     o.fault.empty() ? "agrees" : ("**" + o.fault + "**").c_str());
      }
  std::fclose(out);
  return agree;
}

}  // namespace

// Besides the library's own flags: --counts=FILE writes the count table.
int main(int argc, char** argv) {
  std::string counts_file;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.rfind("--counts=", 0) == 0)
      counts_file = arg.substr(9);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  for (const bench::Sort& sort : bench::sorts()) {
    for (bench::Input input : bench::inputs()) {
      for (int n : bench::sizes_for(sort)) {
        std::string name =
            std::string(sort.name) + "/" + bench::input_name(input) + "/" + std::to_string(n);
        auto* b = benchmark::RegisterBenchmark(name.c_str(), [&sort, input, n](benchmark::State& s) {
          run_case(s, sort, input, n);
        });
        b->UseManualTime()->Unit(benchmark::kMicrosecond);
      }
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!counts_file.empty() && !write_counts(counts_file)) {
    std::fprintf(stderr, "some counts disagree with the passes: see %s\n", counts_file.c_str());
    return 1;
  }
  return 0;
}
