// What the sort benchmark and the count table share: the six sorts of the
// workbench beside their C versions, the inputs they are measured on, and a
// probe that watches the workbench's own code at work.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// One pass as the probe saw it.
struct Pass {
  int gap = 1;
  std::int64_t comparisons = 0;
  std::int64_t exchanges = 0;
  std::int64_t shifts = 0;
};

// The counts of one run of a sort.
struct Counts {
  std::int64_t comparisons = 0;
  std::int64_t exchanges = 0;
  std::int64_t shifts = 0;
  std::vector<Pass> passes;
};

enum class Order { ascending, descending };

struct Sort {
  const char* name;
  Order order;        // the order the sort produces
  bool stops_early;   // ends by an exchanged-flag
  int* (*workbench)(int*, int);  // the program's own function
  int* (*baseline)(int*, int);   // the plain C version
  Counts (*count)(std::vector<int>&);  // the same code, counted
};

const std::vector<Sort>& sorts();

enum class Input { random, ascending, descending, few_distinct };
const char* input_name(Input input);
const std::vector<Input>& inputs();

// The same numbers for the same input and size on every call.
std::vector<int> make_input(Input input, int n);

// Sizes measured for a sort.
std::vector<int> sizes_for(const Sort& sort);

// Checks the counts of a run against what the sort's passes imply, worked
// out from the input alone, and the result against a reference sort.
// Empty when everything agrees, otherwise what does not.
std::string check_counts(const Sort& sort, const std::vector<int>& input,
                         const std::vector<int>& output, const Counts& counts);

}  // namespace bench
