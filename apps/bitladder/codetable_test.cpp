// Tests of the binary code table: the conversion, the row count and the
// memory.
#include "codetable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kGuard = 7;  // in the cells around a row, and in unwritten ones

// One row of `width` cells with two guard cells on its left and one on its
// right, all holding kGuard; binary is called on it as row 0.
struct GuardedRow {
  explicit GuardedRow(int width) : storage(width + 3, kGuard), cells(storage.data() + 2) {}
  // The row's cells, then the guards, as digits: "row|guards".
  std::string Shown(int width) const {
    std::string shown;
    for (int j = 0; j < width; ++j) shown += std::to_string(cells[j]);
    shown += "|" + std::to_string(storage[0]) + std::to_string(storage[1]) +
             std::to_string(storage[width + 2]);
    return shown;
  }
  std::vector<int> storage;
  int* cells;
};

struct BinaryCase {
  int width;
  int num;
  const char* shown;  // the row after the call, 7 where nothing was written
};

class BinaryTest : public testing::TestWithParam<BinaryCase> {};

TEST_P(BinaryTest, WritesTheCodeInsideItsRow) {
  const BinaryCase& c = GetParam();
  GuardedRow row(c.width);
  int* Array[] = {row.cells};
  binary(Array, c.num, 0, c.width - 1);
  EXPECT_EQ(row.Shown(c.width), std::string(c.shown) + "|777")
      << "width " << c.width << ", num " << c.num;
}

// The examples with n = 4 (cols 3), and the rows too short for two cells.
INSTANTIATE_TEST_SUITE_P(Rows, BinaryTest,
                         testing::ValuesIn(std::vector<BinaryCase>{
                             {4, 0, "7700"},
                             {4, 1, "7701"},
                             {4, 6, "7110"},
                             {4, 13, "1101"},
                             {4, 2, "7710"},
                             {4, 15, "1111"},
                             {1, 0, "0"},
                             {1, 1, "1"},
                             {0, 0, ""},
                             {0, 1, ""},
                         }));

std::string Code(int value, int width) {
  std::string code;
  for (int bit = width - 1; bit >= 0; --bit) code += ((value >> bit) & 1) ? '1' : '0';
  return code;
}

// Every row of a zero-filled table of 2^n rows reads as the n-digit code of
// its number, leading zeros included, and no guard is touched.
TEST(BinaryTable, EveryRowHoldsItsCode) {
  for (int n = 1; n <= 4; ++n) {
    std::vector<GuardedRow> rows;
    for (int i = 0; i < (1 << n); ++i) rows.emplace_back(n);
    std::vector<int*> Array;
    for (GuardedRow& row : rows) {
      for (int j = 0; j < n; ++j) row.cells[j] = 0;
      Array.push_back(row.cells);
    }
    for (int i = 0; i < (1 << n); ++i) binary(Array.data(), i, i, n - 1);
    for (int i = 0; i < (1 << n); ++i)
      EXPECT_EQ(rows[i].Shown(n), Code(i, n) + "|777") << "n " << n << ", row " << i;
  }
}

TEST(RowCount, IsTwoToTheNOrRefused) {
  struct Case {
    int n;
    int rows;
  } cases[] = {{INT_MIN, 0}, {-5, 0}, {-1, 0},        {0, 1},       {1, 2},   {2, 4},
               {3, 8},       {20, 1 << 20},           {31, -1},     {40, -1}, {INT_MAX, -1}};
  for (const Case& c : cases) EXPECT_EQ(RowCount(c.n), c.rows) << "n " << c.n;
}

TEST(Memory, ReleasedRowsAreShownAsZeros) {
  int** Array = AllocateTable(4, 3);
  ASSERT_NE(Array, nullptr);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) Array[i][j] = 1;
  EXPECT_EQ(CellShown(Array, 2, 1), 1);
  ReleaseRows(Array, 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Array[i], nullptr);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(CellShown(Array, i, j), 0);
  }
  ReleaseTable(Array, 4);  // the released rows are not released twice
}

TEST(Memory, EmptyAndCellLessTablesAreObtained) {
  int** none = AllocateTable(0, -3);  // a negative n: no rows at all
  ASSERT_NE(none, nullptr);
  ReleaseTable(none, 0);
  int** zero = AllocateTable(1, 0);  // n = 0: one row without cells
  ASSERT_NE(zero, nullptr);
  ReleaseTable(zero, 1);
  EXPECT_EQ(AllocateTable(-1, 2), nullptr);
}

}  // namespace
