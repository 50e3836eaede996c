// The workbench's number store: one block of ints obtained with malloc,
// grown with realloc and released with free. A null block means no
// numbers; a block of zero numbers still counts as holding numbers.
#pragma once

// Appends count numbers typed at the prompts "a[i]= ", i counting on from
// the numbers already held, and returns the block (new or grown), which
// the caller keeps in place of a. A number that cannot be read is asked
// for again; when the input ends, the numbers not entered are 0.
// A count below 0, or one whose block cannot be represented or obtained,
// is refused with a message: a and array_size stay as they were, and so
// do the numbers in the block.
int* AddNumbers(int* a, int& array_size, int count);

// Lists every number, or says that there are none.
void PrintAllNumbers(int* a, int array_size);

// Releases the block (null too) and empties the store: array_size becomes 0
// and the result, for the caller to keep, is null.
int* Clear(int* a, int& array_size);
