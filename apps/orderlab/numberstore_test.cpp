// The number store: adding with prompts, listing, clearing, and what it
// refuses.
#include "numberstore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kMaxInt = std::numeric_limits<int>::max();

// Runs f with `typed` as std::cin and returns what it printed to std::cout.
template <typename F>
std::string session(const std::string& typed, F f) {
  std::istringstream in(typed);
  std::ostringstream out;
  std::streambuf* old_in = std::cin.rdbuf(in.rdbuf());
  std::streambuf* old_out = std::cout.rdbuf(out.rdbuf());
  f();
  std::cin.rdbuf(old_in);
  std::cout.rdbuf(old_out);
  std::cin.clear();
  return out.str();
}

// A store as the program keeps it, released at the end of each test.
struct Store {
  int* a = nullptr;
  int size = 0;
  ~Store() { std::free(a); }

  std::string add(int count, const std::string& typed) {
    return session(typed, [&] { a = AddNumbers(a, size, count); });
  }
  std::vector<int> numbers() const { return a ? std::vector<int>(a, a + size) : std::vector<int>{}; }
};

// Allocation that fails, put in for one test.
class FailingMemory : public testing::Test {
 protected:
  void SetUp() override { saved_ = store_memory; }
  void TearDown() override { store_memory = saved_; }
  static void* no_block(std::size_t) { return nullptr; }
  static void* no_growth(void*, std::size_t) { return nullptr; }

 private:
  BlockMemory saved_{};
};

TEST(AddNumbers, FirstAdditionPromptsFromIndexZero) {
  Store s;
  EXPECT_EQ(s.add(3, "5 7 1\n"), "a[0]= a[1]= a[2]= ");
  EXPECT_EQ(s.numbers(), (std::vector<int>{5, 7, 1}));
}

TEST(AddNumbers, GrowthContinuesTheIndexesAndKeepsTheNumbers) {
  Store s;
  s.add(3, "5 7 1\n");
  EXPECT_EQ(s.add(2, "-4\n2147483647\n"), "a[3]= a[4]= ");
  EXPECT_EQ(s.numbers(), (std::vector<int>{5, 7, 1, -4, kMaxInt}));
}

TEST(AddNumbers, ZeroNumbersToAnEmptyStoreObtainAnEmptyBlock) {
  Store s;
  EXPECT_EQ(s.add(0, ""), "");
  EXPECT_NE(s.a, nullptr);
  EXPECT_EQ(s.size, 0);
  // Later additions grow that block.
  EXPECT_EQ(s.add(1, "8\n"), "a[0]= ");
  EXPECT_EQ(s.numbers(), (std::vector<int>{8}));
  // Adding zero to numbers keeps them.
  EXPECT_EQ(s.add(0, ""), "");
  EXPECT_EQ(s.numbers(), (std::vector<int>{8}));
}

TEST(AddNumbers, TextThatIsNotANumberIsAskedForAgain) {
  Store s;
  // "x 9" is one line: dropped whole. 99999999999 is past int.
  EXPECT_EQ(s.add(2, "4\nx 9\n99999999999\n6\n"), "a[0]= a[1]= a[1]= a[1]= ");
  EXPECT_EQ(s.numbers(), (std::vector<int>{4, 6}));
}

TEST(AddNumbers, NumbersNotEnteredBeforeTheInputEndsAreZero) {
  for (const char* typed : {"", "3\n", "3\nx"}) {
    Store s;
    s.add(1, "-1\n");
    s.add(3, typed);
    std::vector<int> expected = {-1, std::string(typed).empty() ? 0 : 3, 0, 0};
    EXPECT_EQ(s.size, 4) << '"' << typed << '"';
    EXPECT_EQ(s.numbers(), expected) << '"' << typed << '"';
  }
}

TEST(AddNumbers, NegativeCountIsRefusedAndNothingChanges) {
  for (int count : {-1, -2147483647 - 1}) {
    Store empty;
    EXPECT_EQ(empty.add(count, "1 2 3\n"), "Броят на числата не може да бъде отрицателен.\n");
    EXPECT_EQ(empty.a, nullptr);
    EXPECT_EQ(empty.size, 0);

    Store held;
    held.add(2, "1 2\n");
    int* before = held.a;
    EXPECT_EQ(held.add(count, "3\n"), "Броят на числата не може да бъде отрицателен.\n");
    EXPECT_EQ(held.a, before);
    EXPECT_EQ(held.numbers(), (std::vector<int>{1, 2}));
  }
}

TEST(AddNumbers, CountPastWhatCanBeRepresentedIsRefused) {
  // One held and INT_MAX more: more than an int count can say.
  Store held;
  held.add(1, "5\n");
  int* before = held.a;
  EXPECT_EQ(held.add(kMaxInt, "1\n"),
            "Няма достатъчно памет за толкова числа. Числата в масива са запазени.\n");
  EXPECT_EQ(held.a, before);
  EXPECT_EQ(held.numbers(), (std::vector<int>{5}));
}

TEST_F(FailingMemory, FailedGrowthKeepsTheOldBlockAndItsNumbers) {
  Store s;
  s.add(3, "5 7 1\n");
  int* before = s.a;
  store_memory.resize = no_growth;
  EXPECT_EQ(s.add(2, "4 9\n"),
            "Няма достатъчно памет за толкова числа. Числата в масива са запазени.\n");
  EXPECT_EQ(s.a, before);
  EXPECT_EQ(s.numbers(), (std::vector<int>{5, 7, 1}));
}

TEST_F(FailingMemory, FailedFirstBlockLeavesTheStoreEmpty) {
  Store s;
  store_memory.obtain = no_block;
  EXPECT_EQ(s.add(2, "4 9\n"), "Няма достатъчно памет за толкова числа.\n");
  EXPECT_EQ(s.a, nullptr);
  EXPECT_EQ(s.size, 0);
}

struct FitCase {
  const char* name;
  long long numbers;
  long long budget;
  bool fits;
};

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class Fits : public testing::TestWithParam<FitCase> {};

TEST_P(Fits, BlockFitsWhenRepresentableAndWithinTheBudget) {
  const FitCase& c = GetParam();
  EXPECT_EQ(BlockFits(c.numbers, c.budget), c.fits) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Fits,
    testing::ValuesIn(std::vector<FitCase>{
        {"nothing", 0, 1 << 20, true},
        {"exactly the budget", 128, 512, true},
        {"one more than the budget", 129, 512, false},
        {"negative", -1, 1LL << 40, false},
        {"largest int, ample memory", kMaxInt, 1LL << 40, true},
        {"past int", kMaxInt + 1LL, 1LL << 40, false},
    }));

TEST(PrintAllNumbers, ListsEveryNumberOrSaysThereAreNone) {
  int numbers[] = {5, -7, 1};
  EXPECT_EQ(session("", [&] { PrintAllNumbers(numbers, 3); }),
            "\n Числата в масива са: \na[0]= 5\na[1]= -7\na[2]= 1\n");
  // A block of zero numbers: the heading alone.
  EXPECT_EQ(session("", [&] { PrintAllNumbers(numbers, 0); }), "\n Числата в масива са: \n");
  EXPECT_EQ(session("", [] { PrintAllNumbers(nullptr, 0); }), "Няма въведени числа в масива.\n");
}

TEST(Clear, ReleasesAndEmpties) {
  Store s;
  s.add(2, "1 2\n");
  s.a = Clear(s.a, s.size);
  EXPECT_EQ(s.a, nullptr);
  EXPECT_EQ(s.size, 0);
  // Clearing an empty store is harmless.
  s.a = Clear(s.a, s.size);
  EXPECT_EQ(s.a, nullptr);
  EXPECT_EQ(s.size, 0);
}

}  // namespace
