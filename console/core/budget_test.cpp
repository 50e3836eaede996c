// The budget question: what a table or a block costs, and what cannot be
// counted in an int at all.
#include "budget.h"
#include "memory_budget.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Checks table_fits and block_fits against lists of cases, each judged under a budget of its own.
// The budget is one value shared by the whole process, so the guard below sets it for a single
// case and its destructor puts the earlier one back, also when the test returns early. Each
// parameterised test takes a case, holds the guard while it asks the question, and compares the
// answer with the one expected.
struct Budget {
  // Runs before the constructor's body, so it takes the budget in force before the new one is set.
  long long saved = con::memory_budget();
  explicit Budget(long long bytes) { con::set_memory_budget(bytes); }
  ~Budget() { con::set_memory_budget(saved); }
};

struct TableCase {
  const char* name;
  long long budget, rows, columns;
  bool fits;
};

// GoogleTest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class TableFits : public testing::TestWithParam<TableCase> {};

// One row costs its pointer (8), the allocator's share (16) and 4 a cell.
TEST_P(TableFits, CountsRowPointersRowsAndCells) {
  const TableCase& c = GetParam();
  // Must be a named object: a temporary would put the old budget back before the next line asks.
  Budget budget(c.budget);
  EXPECT_EQ(con::table_fits(c.rows, c.columns), c.fits);
}

constexpr long long kMiB = 1 << 20;

// With 43690 rows, 1 MiB / 43690 is 24, just what an empty row costs; with 43691 it is 23, so the
// table is refused. No rows count as one: (1048576 - 24) / 4 = 262138 columns.
INSTANTIATE_TEST_SUITE_P(
    Tables, TableFits,
    testing::ValuesIn(std::vector<TableCase>{
        {"one empty row, exactly", 24, 1, 0, true},
        {"one empty row, a byte short", 23, 1, 0, false},
        {"2 x 3, exactly", 2 * 36, 2, 3, true},
        {"2 x 3, a byte short", 2 * 36 - 1, 2, 3, false},
        {"nothing at all", kMiB, 0, 0, true},
        {"10 x 12", kMiB, 10, 12, true},
        {"100 x 2000", kMiB, 100, 2000, true},
        {"1000 x 1000", kMiB, 1000, 1000, false},
        {"row pointers alone, most", kMiB, 43690, 0, true},
        {"row pointers alone, one more", kMiB, 43691, 0, false},
        {"no rows, the columns still fit one", kMiB, 0, 262138, true},
        {"no rows, one column too many", kMiB, 0, 262139, false},
        {"2^30 x 30 in a TiB", 1LL << 40, 1LL << 30, 30, true},
        {"2^30 x 30 wants 144 GiB", 100LL << 30, 1LL << 30, 30, false},
        {"negative rows", kMiB, -1, 3, false},
        {"negative columns", kMiB, 3, -1, false},
        {"largest ints", LLONG_MAX, INT_MAX, INT_MAX, false},
        {"rows past int", LLONG_MAX, INT_MAX + 1LL, 0, false},
        {"columns past int", LLONG_MAX, 0, INT_MAX + 1LL, false},
        {"largest long longs", LLONG_MAX, LLONG_MAX, LLONG_MAX, false},
        {"largest int rows, 1 MiB", kMiB, INT_MAX, 1, false},
        {"largest int columns, 1 MiB", kMiB, 0, INT_MAX, false},
    }));

struct BlockCase {
  const char* name;
  long long budget, count;
  bool fits;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class BlockFits : public testing::TestWithParam<BlockCase> {};

TEST_P(BlockFits, WhenCountableAndWithinTheBudget) {
  const BlockCase& c = GetParam();
  Budget budget(c.budget);
  EXPECT_EQ(con::block_fits(c.count), c.fits);
}

// At 4 bytes an int, 512 bytes hold 128 of them. The count must also fit an int, whatever the
// budget, as the last case shows.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockFits,
    testing::ValuesIn(std::vector<BlockCase>{
        {"nothing", kMiB, 0, true},
        {"exactly the budget", 512, 128, true},
        {"one more than the budget", 512, 129, false},
        {"negative", 1LL << 40, -1, false},
        {"largest int, ample memory", 1LL << 40, INT_MAX, true},
        {"past int", 1LL << 40, INT_MAX + 1LL, false},
    }));

}  // namespace
