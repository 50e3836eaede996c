// The six sorting functions on the quiet probe.
#include "sorting.h"

#include "sorting_passes.h"

int* ExchangeSort(int* a, int array_size, bool ASC) {
  sorting::Quiet probe;
  return sorting::ExchangeSort(a, array_size, ASC, probe);
}

int* BubbleSort(int* a, int array_size) {
  sorting::Quiet probe;
  return sorting::BubbleSort(a, array_size, probe);
}

int* cocktail_sort(int* a, int no_times) {
  sorting::Quiet probe;
  return sorting::cocktail_sort(a, no_times, probe);
}

int* InsertionSort(int* a, int array_size) {
  sorting::Quiet probe;
  return sorting::InsertionSort(a, array_size, probe);
}

int* SelectionSort(int* a, int array_size) {
  sorting::Quiet probe;
  return sorting::SelectionSort(a, array_size, probe);
}

int* ShellSort(int* a, int array_size) {
  sorting::Quiet probe;
  return sorting::ShellSort(a, array_size, probe);
}
