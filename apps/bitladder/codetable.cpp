// The binary code table and its memory.
#include "codetable.h"

#include <cmath>
#include <new>

#include "budget.h"

void binary(int** Array, int num, int rows, int cols) {
  if (cols < 0) return;  // left of column 0 is outside the row: nothing is written there
  int ost = num % 2;
  Array[rows][cols] = ost;
  num = num / 2;
  if (num > 1) {
    binary(Array, num, rows, cols - 1);
    return;
  }
  if (cols - 1 >= 0) Array[rows][cols - 1] = num;
}

int RowCount(int n) {
  if (n > 30) return -1;  // 2^31 rows and more are past what an int counts
  int r = static_cast<int>(std::pow(2.0, static_cast<double>(n)));
  if (!con::table_fits(r, n > 0 ? n : 0)) return -1;
  return r;
}

int** AllocateTable(int rows, int cols) {
  if (rows < 0) return nullptr;
  if (cols < 0) cols = 0;
  int** Array = new (std::nothrow) int*[rows];
  if (Array == nullptr) return nullptr;
  for (int i = 0; i < rows; ++i) {
    Array[i] = new (std::nothrow) int[cols];
    if (Array[i] == nullptr) {
      for (int k = 0; k < i; ++k) delete[] Array[k];
      delete[] Array;
      return nullptr;
    }
  }
  return Array;
}

void ReleaseRows(int** Array, int rows) {
  for (int i = 0; i < rows; ++i) {
    delete[] Array[i];
    Array[i] = nullptr;
  }
}

void ReleaseTable(int** Array, int rows) {
  if (Array == nullptr) return;
  ReleaseRows(Array, rows);
  delete[] Array;
}

int CellShown(int** Array, int row, int col) {
  return Array[row] != nullptr ? Array[row][col] : 0;
}
