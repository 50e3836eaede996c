// The six sorting functions of the workbench. Each sorts a[0] .. a[n - 1]
// in place, prints nothing and returns a; a count of 0 or less reads no
// element.
#pragma once

// Ascending when ASC is true, descending otherwise.
int* ExchangeSort(int* a, int array_size, bool ASC);
int* BubbleSort(int* a, int array_size);     // descending
int* cocktail_sort(int* a, int no_times);    // ascending
int* InsertionSort(int* a, int array_size);  // descending
int* SelectionSort(int* a, int array_size);  // descending
int* ShellSort(int* a, int array_size);      // descending
