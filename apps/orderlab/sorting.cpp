// The six sorting functions. No pass bound shrinks as the array becomes
// ordered, and only BubbleSort, cocktail_sort and ShellSort stop early, by
// their exchanged-flags.
#include "sorting.h"

// n passes over all neighbours, no early exit: always n * (n - 1)
// comparisons. Ascending when ASC is true, descending otherwise.
int* ExchangeSort(int* a, int array_size, bool ASC) {
  int swap;
  for (int i = 0; i < array_size; i++) {
    for (int j = 0; j < array_size - 1; j++) {
      if ((ASC && a[j] > a[j + 1]) || (!ASC && a[j] < a[j + 1])) {
        swap = a[j];
        a[j] = a[j + 1];
        a[j + 1] = swap;
      }
    }
  }
  return a;
}

// Whole-array passes, the larger neighbour to the front, until a pass
// exchanges nothing or n passes are made. Descending.
int* BubbleSort(int* a, int array_size) {
  int temp;
  int swap = 1;
  for (int i = 1; i <= array_size && swap; i++) {
    swap = 0;
    for (int j = 0; j < array_size - 1; j++) {
      if (a[j + 1] > a[j]) {
        temp = a[j];
        a[j] = a[j + 1];
        a[j + 1] = temp;
        swap = 1;
      }
    }
  }
  return a;
}

// Cycles of a backward and then a forward pass over the whole array, the
// smaller neighbour to the front, until a cycle exchanges nothing. Ascending.
int* cocktail_sort(int* a, int no_times) {
  int a1;
  int ready;
  if (no_times <= 0) return a;  // no_times - 1 below would overflow for the smallest int
  do {
    ready = 0;
    for (int i = no_times - 1; i > 0; i--) {
      if (a[i - 1] > a[i]) {
        a1 = a[i - 1];
        a[i - 1] = a[i];
        a[i] = a1;
        ready = 1;
      }
    }
    for (int i = 1; i < no_times; i++) {
      if (a[i - 1] > a[i]) {
        a1 = a[i - 1];
        a[i - 1] = a[i];
        a[i] = a1;
        ready = 1;
      }
    }
  } while (ready);
  return a;
}

// Each element in turn is moved in front of the smaller ones before it;
// only strictly smaller ones are shifted, so equal numbers keep their order.
// Descending.
int* InsertionSort(int* a, int array_size) {
  int keyelement;
  int i;
  for (int j = 1; j < array_size; j++) {
    keyelement = a[j];
    for (i = j - 1; i >= 0 && a[i] < keyelement; i--) {
      a[i + 1] = a[i];
    }
    a[i + 1] = keyelement;
  }
  return a;
}

// The smallest remaining number (the first of equal ones) goes to the back
// of the unsorted part, exchanged even with itself. Descending.
int* SelectionSort(int* a, int array_size) {
  int temp;
  int firstelement;
  if (array_size <= 0) return a;  // array_size - 1 below would overflow for the smallest int
  for (int i = array_size - 1; i > 0; i--) {
    firstelement = 0;
    for (int j = 1; j <= i; j++) {
      if (a[j] < a[firstelement]) firstelement = j;
    }
    temp = a[firstelement];
    a[firstelement] = a[i];
    a[i] = temp;
  }
  return a;
}

// Gapped passes, the larger element to the front, the gap halved (the
// larger half of an odd one) before every pass: for n = 10 the gaps are
// 5, 3, 2 and then 1 until a pass exchanges nothing. Descending.
int* ShellSort(int* a, int array_size) {
  int tmp;
  int flag = 1;
  int d = array_size;
  while (flag || d > 1) {
    flag = 0;
    d = d / 2 + d % 2;  // (d + 1) / 2, which would overflow for the largest int
    for (int i = 0; i < array_size - d; i++) {
      if (a[i + d] > a[i]) {
        tmp = a[i + d];
        a[i + d] = a[i];
        a[i] = tmp;
        flag = 1;
      }
    }
  }
  return a;
}
