/* The six sorts written as plain C loops, the yardstick for the workbench's
   own functions: the same passes, the same comparisons, the same exchanges,
   and nothing else. */
#ifndef BENCH_C_SORTS_H
#define BENCH_C_SORTS_H

#ifdef __cplusplus
extern "C" {
#endif

int* c_exchange_sort(int* a, int n, int ascending);
int* c_bubble_sort(int* a, int n);
int* c_cocktail_sort(int* a, int n);
int* c_insertion_sort(int* a, int n);
int* c_selection_sort(int* a, int n);
int* c_shell_sort(int* a, int n);

#ifdef __cplusplus
}
#endif

#endif
