/* Plain C versions of the six sorts, loop for loop. */
#include "c_sorts.h"

/* Makes n passes with no early exit, so n = 10 costs 10 * 9 = 90 comparisons. */
int* c_exchange_sort(int* a, int n, int ascending) {
  int i, j, t;
  for (i = 0; i < n; i++) {
    for (j = 0; j < n - 1; j++) {
      if (ascending ? a[j] > a[j + 1] : a[j] < a[j + 1]) {
        t = a[j];
        a[j] = a[j + 1];
        a[j + 1] = t;
      }
    }
  }
  return a;
}

int* c_bubble_sort(int* a, int n) {
  int i, j, t;
  /* Starts at 1 so that the first pass runs; a later pass is skipped once one without an exchange
     has proved the array ordered. */
  int swapped = 1;
  for (i = 1; i <= n && swapped; i++) {
    swapped = 0;
    for (j = 0; j < n - 1; j++) {
      if (a[j + 1] > a[j]) {
        t = a[j];
        a[j] = a[j + 1];
        a[j + 1] = t;
        swapped = 1;
      }
    }
  }
  return a;
}

int* c_cocktail_sort(int* a, int n) {
  int i, t;
  int swapped;
  do {
    swapped = 0;
    for (i = n - 1; i > 0; i--) {
      if (a[i - 1] > a[i]) {
        t = a[i - 1];
        a[i - 1] = a[i];
        a[i] = t;
        swapped = 1;
      }
    }
    for (i = 1; i < n; i++) {
      if (a[i - 1] > a[i]) {
        t = a[i - 1];
        a[i - 1] = a[i];
        a[i] = t;
        swapped = 1;
      }
    }
  } while (swapped);
  return a;
}

int* c_insertion_sort(int* a, int n) {
  int i, j, key;
  for (j = 1; j < n; j++) {
    key = a[j];
    /* i >= 0 is tested first so that a[-1] is not read; the strict < leaves equal numbers in their
       order. */
    for (i = j - 1; i >= 0 && a[i] < key; i--) a[i + 1] = a[i];
    a[i + 1] = key;
  }
  return a;
}

int* c_selection_sort(int* a, int n) {
  int i, j, t, smallest;
  for (i = n - 1; i > 0; i--) {
    smallest = 0;
    for (j = 1; j <= i; j++)
      if (a[j] < a[smallest]) smallest = j;
    t = a[smallest];
    a[smallest] = a[i];
    a[i] = t;
  }
  return a;
}

int* c_shell_sort(int* a, int n) {
  int i, t;
  int swapped = 1;
  int d = n;
  /* A pass without an exchange at a gap above 1 proves nothing about neighbours, so both
     conditions are needed. */
  while (swapped || d > 1) {
    swapped = 0;
    /* Rounding up keeps a positive d at 1 or more: n = 5 gives gaps 3, 2, 1 and then stays at 1. */
    d = (d + 1) / 2;
    for (i = 0; i < n - d; i++) {
      if (a[i + d] > a[i]) {
        t = a[i + d];
        a[i + d] = a[i];
        a[i] = t;
        swapped = 1;
      }
    }
  }
  return a;
}
