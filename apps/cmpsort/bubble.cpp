// The comparator bubble sort and its two comparisons.
#include "bubble.h"

// Sorts an int array in place by exchanging flagged neighbours; with either comparison here, pass
// k settles the last k elements, and equal neighbours are never exchanged because both tests are
// strict.
void bubble(int* work, const int size, Comparison compare) {
  for (int pass = 1; pass < size; ++pass)
    for (int count = 0; count < size - 1; ++count)
      if (compare(work[count], work[count + 1])) swap(&work[count], &work[count + 1]);
}

void swap(int* const element1Ptr, int* const element2Ptr) {
  int hold = *element1Ptr;
  *element1Ptr = *element2Ptr;
  *element2Ptr = hold;
}

bool ascending(int a, int b) { return a > b; }

bool descending(int a, int b) { return a < b; }
