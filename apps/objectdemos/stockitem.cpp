// One inventory item, built and shown. STOCKITEM_EDITION 2 is the edition
// with the dearer computer and fewer on hand.
#include "console.h"
#include "inventory.h"

#ifndef STOCKITEM_EDITION
#define STOCKITEM_EDITION 1
#endif

int main() {
#if STOCKITEM_EDITION == 2
  inventory ob("Computer", 1999.95, 2);
#else
  inventory ob("Computer", 999.95, 12);
#endif
  ob.show();
  con::system("pause");
  return 0;
}
