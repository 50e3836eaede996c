// An inventory item: a name, a price and a quantity on hand, that prints
// itself.
#pragma once

class inventory {
 public:
  // Copies at most 19 characters of `i` into the item name.
  inventory(const char* i, double c, int o);

  // Prints the item, reached through `this`, to standard output.
  void show();

 private:
  char item[20];
  double cost;
  int on_hand;
};
