// pairarray prints addresses that change from run to run; what must hold is
// that the five objects' addresses, in the stream's pointer format, rise by
// the size of one object, 8 bytes, with each object's two values beside it.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.h"

namespace {

struct Row {
  int a;
  int b;
  unsigned long long address;
};

TEST(PairarrayRun, AddressesRiseByOneObject) {
  testing_support::RunOptions options;
  testing_support::RunResult run = testing_support::run_program(PROGRAM, {}, options);
  ASSERT_EQ(run.exit_code, 0);
  ASSERT_EQ(run.err, "");

  // A table line: the two values, four blanks, then the address as 0x
  // and hexadecimal digits.
  std::vector<Row> rows;
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    std::size_t gap = line.find("    0x");
    if (gap == std::string::npos) continue;
    std::istringstream values(line.substr(0, gap));
    Row r{};
    std::string rest;
    if (!(values >> r.a >> r.b) || values >> rest) continue;
    std::string digits = line.substr(gap + 6);
    ASSERT_FALSE(digits.empty()) << line;
    ASSERT_EQ(digits.find_first_not_of("0123456789abcdef"), std::string::npos) << line;
    r.address = std::stoull(digits, nullptr, 16);
    rows.push_back(r);
  }
  ASSERT_EQ(rows.size(), 5u) << run.out;

  const int values[5][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {999, 1000}};
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k].a, values[k][0]) << "object " << k;
    EXPECT_EQ(rows[k].b, values[k][1]) << "object " << k;
    if (k > 0) {
      EXPECT_EQ(rows[k].address, rows[k - 1].address + 8) << "object " << k;
    }
  }
}

}  // namespace
