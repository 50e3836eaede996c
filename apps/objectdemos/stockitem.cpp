// One inventory item, built and shown.
#include "console.h"
#include "inventory.h"

int main() {
  inventory ob("Computer", 999.95, 12);
  ob.show();
  con::system("pause");
  return 0;
}
