// What the sort benchmark works with: the six sorts of the workbench beside
// the same source compiled as C, and the inputs they are measured on.
#pragma once

#include <string>
#include <vector>

namespace bench {

enum class Order { ascending, descending };

struct Sort {
  const char* name;
  Order order;        // the order the sort produces
  bool stops_early;   // ends by an exchanged-flag
  int* (*workbench)(int*, int);  // the program's own function
  int* (*baseline)(int*, int);   // the same source compiled as C
};

const std::vector<Sort>& sorts();

enum class Input { random, ascending, descending, few_distinct };
const char* input_name(Input input);
const std::vector<Input>& inputs();

// The same numbers for the same input and size on every call.
std::vector<int> make_input(Input input, int n);

// Sizes measured for a sort.
std::vector<int> sizes_for(const Sort& sort);

// The input in the order the sort produces, by the standard sort.
std::vector<int> expected(const Sort& sort, std::vector<int> input);

}  // namespace bench
