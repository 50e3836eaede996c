/* The workbench's six sorts as the C compiler makes them: the build compiles
   the program's own sorting source once more as C, under these names, as
   the yardstick for the C++ build of the same loops. */
#ifndef BENCH_C_SORTS_H
#define BENCH_C_SORTS_H

#ifdef __cplusplus
extern "C" {
#endif

int* c_exchange_sort(int* a, int n, bool ascending);
int* c_bubble_sort(int* a, int n);
int* c_cocktail_sort(int* a, int n);
int* c_insertion_sort(int* a, int n);
int* c_selection_sort(int* a, int n);
int* c_shell_sort(int* a, int n);

#ifdef __cplusplus
}
#endif

#endif
