// The six sorting methods of the workbench, written once over a probe that
// watches them work: every comparison of two elements goes through it, and
// it hears of every pass, exchange and shift. The program's own functions
// (sorting.h) run them with Quiet, whose empty members the optimiser drops;
// tests and measurements run them with a probe that counts.
//
// A probe P provides:
//   bool less(int x, int y)     x < y, counted as one comparison
//   bool greater(int x, int y)  x > y, counted as one comparison
//   void pass(int gap)          at the start of every pass (gap 1 for a pass
//                               over neighbours; ShellSort gives its gap)
//   void exchanged()            after two elements traded places
//   void shifted()              after InsertionSort moved one element a place on
//
// The passes are the teaching content, not an implementation detail: no
// bound shrinks as the array becomes ordered, and only BubbleSort,
// cocktail_sort and ShellSort stop early, by their exchanged-flags.
#pragma once

namespace sorting {

struct Quiet {
  bool less(int x, int y) { return x < y; }
  bool greater(int x, int y) { return x > y; }
  void pass(int) {}
  void exchanged() {}
  void shifted() {}
};

// The last index of an array of n elements, or 0 when there is none; a
// plain n - 1 would overflow for the smallest int.
inline int last_index(int n) { return n > 0 ? n - 1 : 0; }

// n passes over all neighbours, no early exit: always n * (n - 1)
// comparisons. Ascending when ASC is true, descending otherwise.
template <typename P>
int* ExchangeSort(int* a, int array_size, bool ASC, P& probe) {
  int swap;
  for (int i = 0; i < array_size; i++) {
    probe.pass(1);
    for (int j = 0; j < array_size - 1; j++) {
      if (ASC ? probe.greater(a[j], a[j + 1]) : probe.less(a[j], a[j + 1])) {
        swap = a[j];
        a[j] = a[j + 1];
        a[j + 1] = swap;
        probe.exchanged();
      }
    }
  }
  return a;
}

// Whole-array passes, the larger neighbour to the front, until a pass
// exchanges nothing or n passes are made. Descending.
template <typename P>
int* BubbleSort(int* a, int array_size, P& probe) {
  int temp;
  int swap = 1;
  for (int i = 1; i <= array_size && swap; i++) {
    probe.pass(1);
    swap = 0;
    for (int j = 0; j < array_size - 1; j++) {
      if (probe.greater(a[j + 1], a[j])) {
        temp = a[j];
        a[j] = a[j + 1];
        a[j + 1] = temp;
        swap = 1;
        probe.exchanged();
      }
    }
  }
  return a;
}

// Cycles of a backward and then a forward pass over the whole array, the
// smaller neighbour to the front, until a cycle exchanges nothing. Ascending.
template <typename P>
int* cocktail_sort(int* a, int no_times, P& probe) {
  int a1;
  int ready;
  do {
    ready = 0;
    probe.pass(1);
    for (int i = last_index(no_times); i > 0; i--) {
      if (probe.greater(a[i - 1], a[i])) {
        a1 = a[i - 1];
        a[i - 1] = a[i];
        a[i] = a1;
        ready = 1;
        probe.exchanged();
      }
    }
    probe.pass(1);
    for (int i = 1; i < no_times; i++) {
      if (probe.greater(a[i - 1], a[i])) {
        a1 = a[i - 1];
        a[i - 1] = a[i];
        a[i] = a1;
        ready = 1;
        probe.exchanged();
      }
    }
  } while (ready);
  return a;
}

// Each element in turn is moved in front of the smaller ones before it;
// only strictly smaller ones are shifted, so equal numbers keep their order.
// Descending.
template <typename P>
int* InsertionSort(int* a, int array_size, P& probe) {
  int keyelement;
  int i;
  for (int j = 1; j < array_size; j++) {
    probe.pass(1);
    keyelement = a[j];
    for (i = j - 1; i >= 0 && probe.less(a[i], keyelement); i--) {
      a[i + 1] = a[i];
      probe.shifted();
    }
    a[i + 1] = keyelement;
  }
  return a;
}

// The smallest remaining number (the first of equal ones) goes to the back
// of the unsorted part, exchanged even with itself. Descending.
template <typename P>
int* SelectionSort(int* a, int array_size, P& probe) {
  int temp;
  int firstelement;
  if (array_size <= 0) return a;  // n - 1 below would overflow for the smallest int
  for (int i = array_size - 1; i > 0; i--) {
    probe.pass(1);
    firstelement = 0;
    for (int j = 1; j <= i; j++) {
      if (probe.less(a[j], a[firstelement])) firstelement = j;
    }
    temp = a[firstelement];
    a[firstelement] = a[i];
    a[i] = temp;
    probe.exchanged();
  }
  return a;
}

// Gapped passes, the larger element to the front, the gap halved (the
// larger half of an odd one) before every pass: for n = 10 the gaps are
// 5, 3, 2 and then 1 until a pass exchanges nothing. Descending.
template <typename P>
int* ShellSort(int* a, int array_size, P& probe) {
  int tmp;
  int flag = 1;
  int d = array_size;
  while (flag || d > 1) {
    flag = 0;
    // (d + 1) / 2, computed wide so that the largest count cannot overflow.
    d = static_cast<int>((static_cast<long long>(d) + 1) / 2);
    probe.pass(d);
    for (int i = 0; i < array_size - d; i++) {
      if (probe.greater(a[i + d], a[i])) {
        tmp = a[i + d];
        a[i + d] = a[i];
        a[i] = tmp;
        flag = 1;
        probe.exchanged();
      }
    }
  }
  return a;
}

}  // namespace sorting
