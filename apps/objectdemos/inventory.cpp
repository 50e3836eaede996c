// The inventory item.
#include "inventory.h"

#include <cstddef>
#include <iostream>

inventory::inventory(const char* i, double c, int o) : item{}, cost(c), on_hand(o) {
  // A longer name is cut: nothing is written past `item`.
  std::size_t k = 0;
  for (; k + 1 < sizeof item && i[k] != '\0'; ++k) item[k] = i[k];
  item[k] = '\0';
}

void inventory::show() {
  std::cout << "\n The item of inventory is: \n";
  std::cout << this->item;
  std::cout << ": Price: $" << this->cost;
  std::cout << "  On hand: " << this->on_hand << "\n";
}
