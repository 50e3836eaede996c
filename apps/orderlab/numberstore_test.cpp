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

#include "budget.h"
#include "memory_budget.h"
#include "test_helpers.h"

namespace {

constexpr int kMaxInt = std::numeric_limits<int>::max();

using testing_support::session;

// A store as the program keeps it, released at the end of each test.
struct Store {
  int* a = nullptr;
  int size = 0;
  // The block comes from malloc or realloc, so free releases it, and a null pointer left by Clear
  // or a refused first addition is fine.
  ~Store() { std::free(a); }

  std::string add(int count, const std::string& typed) {
    // The result has to replace a, because realloc may move the block and leave the old pointer
    // dangling; size is updated through its reference.
    return session(typed, [&] { a = AddNumbers(a, size, count); });
  }
  // A null store and a block of zero numbers both give an empty vector, so tests that must tell
  // them apart look at a itself.
  std::vector<int> numbers() const { return a ? std::vector<int>(a, a + size) : std::vector<int>{}; }
};

// This test is linked with malloc and realloc wrapped (--wrap): while
// `refuse_memory` is set, the store's requests for memory fail.
bool refuse_memory = false;

class FailingMemory : public testing::Test {
 protected:
  // The flag is global: left set, it would make the allocations of later tests fail. TearDown runs
  // after a failed assertion too.
  void TearDown() override { refuse_memory = false; }
};

TEST(AddNumbers, FirstAdditionPromptsFromIndexZero) {
  Store s;
  // Three prompts appear although all the numbers are on one line, since each number is read
  // separately after its own prompt.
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
  // A non-null block matters even with no numbers: AddNumbers picks malloc or realloc by the
  // pointer, not by size.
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
  // The input ends before any number, after one, and after text that is no number. With "3\nx" the
  // store becomes -1, 3, 0, 0: size still grows by the full count of 3.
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
  // The second count is the smallest int, written as a subtraction because 2147483648 does not fit
  // an int.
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
  // The total, 1 + 2147483647 = 2147483648, is formed in long long, where it does not overflow,
  // and is refused before realloc is called.
  EXPECT_EQ(held.add(kMaxInt, "1\n"),
            "Няма достатъчно памет за толкова числа. Числата в масива са запазени.\n");
  EXPECT_EQ(held.a, before);
  EXPECT_EQ(held.numbers(), (std::vector<int>{5}));
}

TEST(AddNumbers, BlockPastTheMemoryBudgetIsRefused) {
  long long saved = con::memory_budget();
  // The budget is shared by the whole process, hence saved and put back. With room for 4 ints, 5
  // at once are refused, 3 fit, 3 + 2 are refused and 3 + 1 fit: the limit applies to the whole
  // block, not to the numbers being added.
  con::set_memory_budget(4 * sizeof(int));
  Store s;
  EXPECT_EQ(s.add(5, "1 2 3 4 5\n"), "Няма достатъчно памет за толкова числа.\n");
  EXPECT_EQ(s.a, nullptr);
  s.add(3, "1 2 3\n");
  EXPECT_EQ(s.add(2, "4 5\n"),
            "Няма достатъчно памет за толкова числа. Числата в масива са запазени.\n");
  EXPECT_EQ(s.numbers(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(s.add(1, "4\n"), "a[3]= ") << "exactly the budget";
  con::set_memory_budget(saved);
}

TEST_F(FailingMemory, FailedGrowthKeepsTheOldBlockAndItsNumbers) {
  Store s;
  s.add(3, "5 7 1\n");
  int* before = s.a;
  // Set only now, so that the first block is really obtained and just the growth fails.
  refuse_memory = true;
  EXPECT_EQ(s.add(2, "4 9\n"),
            "Няма достатъчно памет за толкова числа. Числата в масива са запазени.\n");
  EXPECT_EQ(s.a, before);
  EXPECT_EQ(s.numbers(), (std::vector<int>{5, 7, 1}));
}

TEST_F(FailingMemory, FailedFirstBlockLeavesTheStoreEmpty) {
  Store s;
  refuse_memory = true;
  EXPECT_EQ(s.add(2, "4 9\n"), "Няма достатъчно памет за толкова числа.\n");
  EXPECT_EQ(s.a, nullptr);
  // AddNumbers sets the size only once it has the block, so a failure leaves it at 0.
  EXPECT_EQ(s.size, 0);
}

TEST(PrintAllNumbers, ListsEveryNumberOrSaysThereAreNone) {
  int numbers[] = {5, -7, 1};
  EXPECT_EQ(session("", [&] { PrintAllNumbers(numbers, 3); }),
            "\n Числата в масива са: \na[0]= 5\na[1]= -7\na[2]= 1\n");
  // A block of zero numbers: the heading alone.
  EXPECT_EQ(session("", [&] { PrintAllNumbers(numbers, 0); }), "\n Числата в масива са: \n");
  // The null pointer selects this message, not the size, which is 0 in the call above as well.
  EXPECT_EQ(session("", [] { PrintAllNumbers(nullptr, 0); }), "Няма въведени числа в масива.\n");
}

TEST(Clear, ReleasesAndEmpties) {
  Store s;
  s.add(2, "1 2\n");
  // Clear empties size through its reference but can only return the null; without storing it, the
  // destructor would free the block a second time.
  s.a = Clear(s.a, s.size);
  EXPECT_EQ(s.a, nullptr);
  EXPECT_EQ(s.size, 0);
  // Clearing an empty store is harmless.
  s.a = Clear(s.a, s.size);
  EXPECT_EQ(s.a, nullptr);
  EXPECT_EQ(s.size, 0);
}

}  // namespace

extern "C" {
// With --wrap the linker sends calls of malloc to __wrap_malloc and binds __real_malloc to the
// library's own; C linkage keeps these names exactly as the linker expects them.
void* __real_malloc(std::size_t bytes);
void* __real_realloc(void* block, std::size_t bytes);
void* __wrap_malloc(std::size_t bytes) { return refuse_memory ? nullptr : __real_malloc(bytes); }
// A refusal returns null without touching the block, as a failed realloc does, so the old numbers
// stay readable.
void* __wrap_realloc(void* block, std::size_t bytes) {
  return refuse_memory ? nullptr : __real_realloc(block, bytes);
}
}
