// A bubble sort that takes its comparison as a pointer to a function.
#pragma once

// True when the two elements, taken as (earlier, later), must be exchanged.
using Comparison = bool (*)(int a, int b);

// size - 1 passes over the whole array, each comparing every element with
// the one after it, earlier first, and exchanging them where `compare` says.
void bubble(int* work, const int size, Comparison compare);

// Exchanges the two integers the pointers point to.
void swap(int* const element1Ptr, int* const element2Ptr);

bool ascending(int a, int b);   // a > b
bool descending(int a, int b);  // a < b
