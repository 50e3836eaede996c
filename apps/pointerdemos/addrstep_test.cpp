// addrstep prints addresses that change from run to run; what must hold is
// how they relate: elements a type's size apart, an array name equal to the
// address of its first element, a pointer's own address unchanged by a step.
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "process.h"

namespace {

using Address = unsigned long long;

// One line of the printed table: pi1 + index beside pf + index.
struct Row {
  Address int_address;
  Address float_address;
};

// One printed state of a pointer: the address it holds, the int shown as its element, and the
// address of the pointer variable itself.
struct PointerLine {
  Address value;
  int element;
  Address own;
};

struct Printed {
  std::vector<Row> rows;
  std::vector<Address> arri_plus_2;  // items "arri + 2" and "&arri[2]"
  std::vector<PointerLine> pi1, pi2;
};

// Sorts each output line into one of three shapes by how many fields sscanf fills; lines that fit
// none, such as headings, are dropped. For example, "pi1 = 1000 *pi1 = 10 &pi1 = 2000" becomes
// {1000, 10, 2000} in pi1.
Printed Parse(const std::string& out) {
  Printed p;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    int index = 0, which = 0, element = 0;
    Address first = 0, second = 0;
    // Scanning from here skips the Cyrillic label in front of the index.
    std::size_t plus = line.find(" + ");
    // rfind with position 0 tests only the start of the line. The %*d fields are read but not
    // stored, so a full match counts 4.
    if (line.rfind("pi", 0) == 0 &&
        std::sscanf(line.c_str(), "pi%d = %llu *pi%*d = %d &pi%*d = %llu", &which, &first,
                    &element, &second) == 4) {
      (which == 1 ? p.pi1 : p.pi2).push_back({first, element, second});
    } else if (std::sscanf(line.c_str(), " arri + 2 = %llu &arri[2] = %llu", &first, &second) ==
               2) {
      p.arri_plus_2 = {first, second};
    } else if (plus != std::string::npos &&
               std::sscanf(line.c_str() + plus, " + %d: %llu\t%llu", &index, &first, &second) ==
                   3) {
      // The rows read so far give the expected index, so a missing or repeated row shows. ASSERT
      // could not be used here, as it needs a function returning void.
      EXPECT_EQ(index, static_cast<int>(p.rows.size())) << line;
      p.rows.push_back({first, second});
    }
  }
  return p;
}

class AddrstepRun : public testing::Test {
 protected:
  void SetUp() override {
    testing_support::RunOptions options;
    run_ = testing_support::run_program(PROGRAM, {}, options);
    ASSERT_EQ(run_.exit_code, 0);
    ASSERT_EQ(run_.err, "");
    printed_ = Parse(run_.out);
    // The tests index these lists without checks of their own; a fatal failure in SetUp keeps the
    // test body from running.
    ASSERT_EQ(printed_.rows.size(), 4u) << run_.out;
    ASSERT_EQ(printed_.arri_plus_2.size(), 2u) << run_.out;
    ASSERT_EQ(printed_.pi1.size(), 2u) << run_.out;
    ASSERT_EQ(printed_.pi2.size(), 2u) << run_.out;
  }

  testing_support::RunResult run_;
  Printed printed_;
};

TEST_F(AddrstepRun, TableStepsByTheSizeOfEachType) {
  for (std::size_t k = 1; k < printed_.rows.size(); ++k) {
    EXPECT_EQ(printed_.rows[k].int_address, printed_.rows[k - 1].int_address + sizeof(int))
        << "row " << k;
    EXPECT_EQ(printed_.rows[k].float_address, printed_.rows[k - 1].float_address + sizeof(float))
        << "row " << k;
  }
}

TEST_F(AddrstepRun, ArrayNamePlusTwoIsTheThirdElement) {
  EXPECT_EQ(printed_.arri_plus_2[0], printed_.arri_plus_2[1]);
  EXPECT_EQ(printed_.arri_plus_2[0], printed_.rows[2].int_address);
}

TEST_F(AddrstepRun, StepMovesThePointerNotItsOwnAddress) {
  const Address first = printed_.rows[0].int_address;
  EXPECT_EQ(printed_.pi1[0].value, first);
  EXPECT_EQ(printed_.pi1[0].element, 10);
  EXPECT_EQ(printed_.pi1[1].value, first + sizeof(int));
  EXPECT_EQ(printed_.pi1[1].element, 20);
  EXPECT_EQ(printed_.pi1[1].own, printed_.pi1[0].own);

  // pi2 starts on the fourth element and is then stepped one past the end, where only the address
  // is compared, not the element.
  EXPECT_EQ(printed_.pi2[0].value, printed_.rows[3].int_address);
  EXPECT_EQ(printed_.pi2[0].element, 40);
  EXPECT_EQ(printed_.pi2[1].value, printed_.rows[3].int_address + sizeof(int));
  EXPECT_EQ(printed_.pi2[1].own, printed_.pi2[0].own);
  // Two live variables cannot share an address.
  EXPECT_NE(printed_.pi2[0].own, printed_.pi1[0].own);
}

// Locals lie above 4 GiB on a 64-bit Linux, so an address cut to 32 bits
// would show here.
TEST_F(AddrstepRun, AddressesAreNotCutTo32Bits) {
  if (sizeof(void*) <= 4) GTEST_SKIP() << "addresses fit in 32 bits here";
  EXPECT_GT(printed_.rows[0].int_address, Address{UINT32_MAX});
  EXPECT_GT(printed_.pi1[0].own, Address{UINT32_MAX});
}

}  // namespace
