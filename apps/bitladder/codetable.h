// The table of binary codes: 2^n rows of n int cells, reached through a
// pointer to an array of row pointers, filled by the recursive `binary`.
#pragma once

// Writes the binary code of `num` (0 or more) into row `rows` of `Array`,
// its least significant digit in column `cols` and the higher ones to its
// left, one remainder of a halving per call; the last quotient (0 or 1)
// goes into the next cell to the left. For 0 and 1 that makes two cells.
// Cells left of column 0 are not in the row and are never written, so a
// row of one cell gets only the last digit and a row of none gets nothing.
void binary(int** Array, int num, int rows, int cols);

// The row count for n digits, 2 to the power n as the floating-point power
// truncated to int (0 for a negative n); -1 when it cannot be an int
// (n of 31 or more) or when the table would not fit in half the memory.
int RowCount(int n);

// The row table and then every row of `cols` cells (left unset), in row
// order (a negative `cols` counts as 0); null when any of it cannot be
// obtained, and nothing is kept then.
int** AllocateTable(int rows, int cols);

// Releases every row, row 0 first, and leaves null in its place; the row
// table itself stays.
void ReleaseRows(int** Array, int rows);

// Releases what is left of the table: its rows, then the row table.
void ReleaseTable(int** Array, int rows);

// A cell as the print after the release shows it: 0 for a released row,
// so that no released memory is read.
int CellShown(int** Array, int row, int col);
