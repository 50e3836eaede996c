// How much memory one table or block of a program may take, and the one
// question a program asks before it obtains one.
#pragma once

namespace con {

// Whether a table of `rows` rows of `columns` ints, reached through a table
// of row pointers, can be counted in ints and fits in the memory budget.
// The columns must fit one row even when there are no rows.
bool table_fits(long long rows, long long columns);

// Whether one block of `count` ints can be counted in an int, sized in
// bytes and fits in the memory budget.
bool block_fits(long long count);

// Bytes: half the machine's memory, or 1 MiB in a build for fuzzing
// (SUITE_SMALL_BUDGET), where a huge legal table would take minutes.
long long memory_budget();

}  // namespace con
