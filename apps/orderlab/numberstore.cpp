// The number store and its three operations.
#include "numberstore.h"

#include <cstdlib>
#include <iostream>

#include "budget.h"
#include "input.h"

namespace {

void NoMemory(bool kept) {
  std::cout << "Няма достатъчно памет за толкова числа.";
  if (kept) std::cout << " Числата в масива са запазени.";
  std::cout << std::endl;
}

// Reads a[from] to a[to - 1], each at its own prompt, asked again when what
// was typed is not a number. At the end of input the rest become 0.
void ReadNumbers(int* a, int from, int to) {
  for (int i = from; i < to; i++) {
    con::Answer answer;
    do {
      std::cout << "a[" << i << "]= ";
      answer = con::read_number(std::cin, a[i]);
    } while (answer == con::Answer::refused);
    if (answer == con::Answer::ended) {
      for (int k = i; k < to; k++) a[k] = 0;
      return;
    }
  }
}

}  // namespace

int* AddNumbers(int* a, int& array_size, int count) {
  if (count < 0) {
    std::cout << "Броят на числата не може да бъде отрицателен." << std::endl;
    return a;
  }
  long long total = static_cast<long long>(array_size) + count;
  if (!con::block_fits(total)) {
    NoMemory(a != nullptr);
    return a;
  }
  std::size_t bytes = static_cast<std::size_t>(total) * sizeof(int);
  if (a == nullptr) {
    int* block = static_cast<int*>(std::malloc(bytes));
    if (block == nullptr) {
      NoMemory(false);
      return a;
    }
    a = block;
    array_size = count;
    ReadNumbers(a, 0, array_size);
  } else {
    // Growing by nothing keeps the block; realloc to 0 bytes would free it.
    if (count == 0) return a;
    int* grown = static_cast<int*>(std::realloc(a, bytes));
    if (grown == nullptr) {
      NoMemory(true);
      return a;
    }
    a = grown;
    ReadNumbers(a, array_size, array_size + count);
    array_size = array_size + count;
  }
  return a;
}

void PrintAllNumbers(int* a, int array_size) {
  if (a != nullptr) {
    std::cout << "\n Числата в масива са: " << std::endl;
    for (int i = 0; i < array_size; i++) std::cout << "a[" << i << "]= " << a[i] << std::endl;
  } else {
    std::cout << "Няма въведени числа в масива." << std::endl;
  }
}

int* Clear(int* a, int& array_size) {
  std::free(a);
  array_size = 0;
  return nullptr;
}
