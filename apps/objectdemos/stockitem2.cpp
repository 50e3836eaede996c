// One inventory item, built and shown: the dearer computer, fewer on hand.
#include "console.h"
#include "inventory.h"

int main() {
  inventory ob("Computer", 1999.95, 2);
  ob.show();
  con::system("pause");
  return 0;
}
